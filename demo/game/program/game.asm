; The course of a game: start, turns, waves, losing a pod, game over.

START_PODS:         equ 3
GET_READY_FRAMES:   equ 150
POD_LOST_FRAMES:    equ 150
WAVE_CLEARED_FRAMES: equ 150
GAME_OVER_FRAMES:   equ 300

; A = 1 or 2 players, the credits already taken.
start_game:
    ld (players),a
    xor a
    ld (demo),a
    inc a
    ld (SOUND_ENABLE),a
    call new_game_players
    call begin_turn
    ld hl,sound_start
    call play_on_voice1
    jp enter_get_ready

; Both players' saved blocks: no score, three pods, the first wave; player 1 first.
new_game_players:
    xor a
    ld (current),a
    ld hl,player
    ld (hl),a                   ; score
    inc hl
    ld (hl),a
    inc hl
    ld (hl),a
    inc hl
    ld (hl),START_PODS
    inc hl
    ld (hl),1                   ; wave
    call fill_grid
    ld hl,player
    ld de,player1_saved
    ld bc,PLAYER_SIZE
    ldir
    ld hl,player
    ld de,player2_saved
    ld bc,PLAYER_SIZE
    ldir
    ret

; The address of the current player's saved block. Out: HL.
saved_block:
    ld hl,player1_saved
    ld a,(current)
    or a
    ret z
    ld hl,player2_saved
    ret

; The current player's turn: their block in, the field set up for their wave.
begin_turn:
    call saved_block
    ld de,player
    ld bc,PLAYER_SIZE
    ldir
    jp set_up_field

; Everything on the screen and in play for the wave the active player is at.
set_up_field:
    call hide_sprites
    call clear_main_area
    call draw_sea_floor
    call draw_reefs
    call reset_pod
    call reset_shoal
    call reset_divers
    call set_wave_speeds
    jp draw_shoal

enter_get_ready:
    ld a,MODE_GET_READY
    ld (mode),a
    ld hl,GET_READY_FRAMES
    ld (mode_timer),hl
    ld ix,get_ready_text
    call print
    ld ix,player_one_text
    ld a,(current)
    or a
    jr z,enter_get_ready_player
    ld ix,player_two_text
enter_get_ready_player:
    call print
    jp show_pod

run_get_ready:
    call count_down
    ret nz
    ld bc,2 * 256 + MESSAGE_ROW
    call clear_rows
    ld a,MODE_PLAY
    ld (mode),a
    ret

; One frame of play.
run_play:
    ld a,(demo)
    or a
    jr z,run_play_frame
    call demo_controls
    call run_demo_clock
    ld a,(mode)
    cp MODE_PLAY
    ret nz                      ; the demo's time ran out
run_play_frame:
    call move_pod
    call run_world
    ld a,(pod_dying)
    or a
    jr nz,enter_pod_lost
    ld a,(creatures_left)
    or a
    ret nz
    call shoal_settled
    ret nz
    ; The whole shoal is gone.
    ld a,MODE_WAVE_CLEARED
    ld (mode),a
    ld hl,WAVE_CLEARED_FRAMES
    ld (mode_timer),hl
    call hide_sprites           ; the pod comes back with the next frame
    xor a
    ld (manta_on),a
    call stop_voice2
    ld ix,wave_cleared_text
    call print
    ld hl,sound_wave_cleared
    jp play_on_voice1

; Everything that moves by itself: the beam, the shoal, swoopers, ink, manta.
run_world:
    call move_beam
    call move_shoal
    call move_bursts
    call move_divers
    call move_inks
    call move_manta
    jp show_pod

enter_pod_lost:
    ld a,MODE_POD_LOST
    ld (mode),a
    ld hl,POD_LOST_FRAMES
    ld (mode_timer),hl
    ld hl,sound_pod_lost
    jp play_on_voice0

run_pod_lost:
    call run_world
    call count_down
    ret nz
    ld a,(demo)
    or a
    jp nz,enter_attract
    call recall_divers
    ld hl,pods
    dec (hl)
    call saved_block            ; keep this player's block
    ex de,hl
    ld hl,player
    ld bc,PLAYER_SIZE
    ldir
    ; The other player plays next if there are two and they have pods left.
    ld a,(players)
    cp 2
    jr nz,pod_lost_same_player
    ld hl,player2_saved + (pods - player)
    ld a,(current)
    or a
    jr z,pod_lost_other_pods
    ld hl,player1_saved + (pods - player)
pod_lost_other_pods:
    ld a,(hl)
    or a
    jr z,pod_lost_same_player
    ld a,(current)
    xor 1
    ld (current),a
    jr pod_lost_next_turn
pod_lost_same_player:
    ld a,(pods)
    or a
    jr z,enter_game_over
pod_lost_next_turn:
    call begin_turn
    jp enter_get_ready

enter_game_over:
    ld a,MODE_GAME_OVER
    ld (mode),a
    ld hl,GAME_OVER_FRAMES
    ld (mode_timer),hl
    call hide_sprites
    call stop_voice2
    ld ix,game_over_text
    call print
    ld hl,sound_game_over
    jp play_on_voice1

run_game_over:
    call count_down
    ret nz
    ld a,(credits)
    or a
    jp nz,enter_credited
    jp enter_attract

run_wave_cleared:
    call move_bursts
    call show_pod
    call count_down
    ret nz
    ld hl,wave
    inc (hl)
    call fill_grid
    call set_up_field
    ld a,(demo)
    or a
    jp z,enter_get_ready
    ld a,MODE_PLAY
    ld (mode),a
    ret

; A full shoal for the active player.
fill_grid:
    ld hl,grid
    ld b,SHOAL_SIZE
fill_grid_next:
    ld (hl),GRID_HOME
    inc hl
    djnz fill_grid_next
    ld a,SHOAL_SIZE
    ld (creatures_left),a
    ret

; Speeds of the wave: ink falls faster from the third wave on, swoopers
; dive faster from the fourth.
set_wave_speeds:
    ld a,(wave)
    cp 4
    ld a,2
    jr c,set_wave_dive
    inc a
set_wave_dive:
    ld (dive_speed),a
    ld a,(wave)
    cp 3
    ld a,2
    jr c,set_wave_ink
    inc a
set_wave_ink:
    ld (ink_speed),a
    ret
