; The course of a game: start, turns, dives, losing a diver, game over.

START_DIVES:        equ 3
GET_READY_FRAMES:   equ 150
GOING_DOWN_FRAMES:  equ 32          ; the end of get-ready: a pixel a frame down to START_Y
DIVER_LOST_FRAMES:  equ 150
DIVE_DONE_FRAMES:   equ 120
GAME_OVER_FRAMES:   equ 300
MESSAGE_ROW:        equ 5           ; get-ready's words, either side of the light

; A = 1 or 2 players, the credits already taken.
start_game:
    ld (players),a
    xor a
    ld (demo),a
    ld (new_best),a
    inc a
    ld (SOUND_ENABLE),a
    call new_game_players
    call begin_turn
    ld hl,sound_start
    call play_on_voice1
    jp enter_get_ready

; Both players' saved blocks: no score, three dives, the first depth; player 1 first.
new_game_players:
    xor a
    ld (current),a
    ld hl,player
    ld b,PLAYER_SIZE
new_game_clear:
    ld (hl),a
    inc hl
    djnz new_game_clear
    ld a,START_DIVES
    ld (dives),a
    ld a,1
    ld (depth),a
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

; The current player's turn: their block in, the sea of their depth.
begin_turn:
    call saved_block
    ld de,player
    ld bc,PLAYER_SIZE
    ldir
    ; fall through

; The sea of the active player's depth, a fresh diver at the boat.
set_up_dive:
    call hide_sprites
    call stop_voice2
    call draw_sea
    call count_pearls_left
    ld (pearls_left),a
    call set_depth_speeds
    call reset_diver
    call reset_hunters
    jp reset_glimmers

enter_get_ready:
    ld a,MODE_GET_READY
    ld (mode),a
    ld hl,GET_READY_FRAMES
    ld (mode_timer),hl
    ret

; Whose turn it is and the depth, once the sea is made.
print_get_ready:
    ld ix,player_one_text
    ld a,(current)
    or a
    jr z,print_get_ready_player
    ld ix,player_two_text
print_get_ready_player:
    call print
    ; fall through

; The depth of the dive beside the get-ready words.
print_depth:
    ld ix,depth_text
    call print
    ld a,(depth)
    ld c,a
    xor a
print_depth_bcd:                ; the depth in packed decimal
    add a,1
    daa
    dec c
    jr nz,print_depth_bcd
    ld (depth_bcd),a
    ld ix,depth_bcd
    ld bc,DEPTH_DIGITS_COLUMN * 256 + MESSAGE_ROW
    call cell_address
    ld b,1
    jp put_bcd
depth_bcd:          equ 0x4B3B

; The words stay, then the diver goes down from the boat.
run_get_ready:
    call make_sea
    ret nz
    ld hl,(mode_timer)
    ld de,GET_READY_FRAMES
    or a
    sbc hl,de
    call z,print_get_ready
    call run_scenery
    call show_diver
    call aim_light_at_diver
    call update_light
    call count_down
    jr z,run_get_ready_over
    ld a,l
    cp GOING_DOWN_FRAMES
    ret nc
    ld hl,sound_going_down      ; over the side, and down
    cp GOING_DOWN_FRAMES - 1
    call z,play_on_voice0
    ld hl,diver_y
    inc (hl)
    ret
run_get_ready_over:
    ld b,0                      ; the words give way to the water again
run_get_ready_water:
    call restore_water
    inc b
    ld a,b
    cp 9
    jr nz,run_get_ready_next
    ld b,19                     ; the light's columns between are left
run_get_ready_next:
    cp 28
    jr nz,run_get_ready_water
    ld a,MODE_PLAY
    ld (mode),a
    ret

; One frame of play.
run_play:
    call make_sea
    ret nz
    ld a,(demo)
    or a
    jr z,run_play_frame
    call demo_controls
    call run_demo_clock
    ld a,(mode)
    cp MODE_PLAY
    ret nz                      ; the demo's time ran out
run_play_frame:
    call run_diver
    call run_sea
    ld a,(diver_lost)
    or a
    jr nz,enter_diver_lost
    ; Every pearl up and the diver back in the air: the dive is done.
    ld a,(pearls_left)
    or a
    ret nz
    ld a,(surfaced)
    or a
    ret z
    ld a,MODE_DIVE_DONE
    ld (mode),a
    ld hl,DIVE_DONE_FRAMES
    ld (mode_timer),hl
    call hide_creatures
    ld bc,4 * 256 + DONE_ROW
    call clear_rows
    ld ix,dive_done_text
    call print
    ld ix,air_bonus_text
    call print
    ld hl,sound_dive_done
    jp play_on_voice1

; Everything that moves by itself, the light and the sprites.
run_sea:
    call move_hunters
    ld a,1
    call move_glimmers
    call show_diver
    call update_light
    ; fall through

; The waves roll every 32 frames (in a frame that painted the light, they
; wait for the next time).
run_scenery:
    ld a,(frame_count)
    and 31
    ret nz
    ld a,(light_busy)
    or a
    ret nz
    jp roll_waves


; The hunters and the glimmers gone from the screen, and quiet.
hide_creatures:
    ld e,SLOT_HUNTER
hide_creatures_next:
    call hide_sprite
    inc e
    ld a,e
    cp 8
    jr nz,hide_creatures_next
    jp stop_voice2

enter_diver_lost:
    ld a,MODE_DIVER_LOST
    ld (mode),a
    ld hl,DIVER_LOST_FRAMES
    ld (mode_timer),hl
    ret

run_diver_lost:
    call run_lost_diver
    call run_scenery
    call move_hunters
    xor a
    call move_glimmers
    call show_diver
    call update_light
    call count_down
    ret nz
    ld a,(demo)
    or a
    jp nz,enter_attract
    ld hl,dives
    dec (hl)
    call saved_block            ; keep this player's block
    ex de,hl
    ld hl,player
    ld bc,PLAYER_SIZE
    ldir
    ; The other player dives next if there are two and they have dives left.
    ld a,(players)
    cp 2
    jr nz,diver_lost_same_player
    ld hl,player2_saved + (dives - player)
    ld a,(current)
    or a
    jr z,diver_lost_other
    ld hl,player1_saved + (dives - player)
diver_lost_other:
    ld a,(hl)
    or a
    jr z,diver_lost_same_player
    ld a,(current)
    xor 1
    ld (current),a
    jr diver_lost_next_turn
diver_lost_same_player:
    ld a,(dives)
    or a
    jr z,enter_game_over
diver_lost_next_turn:
    call begin_turn
    jp enter_get_ready

; The game over screen: the lamp out, the score, and a new best if it is one.
enter_game_over:
    ld a,MODE_GAME_OVER
    ld (mode),a
    ld hl,GAME_OVER_FRAMES
    ld (mode_timer),hl
    call hide_sprites
    call stop_voice2
    ld bc,12 * 256 + 10
    call clear_rows
    ld ix,game_over_texts
    call print_list
    ld a,(players)              ; whose game it was, with two
    cp 2
    jr nz,enter_game_over_score
    ld ix,game_over_one_text
    ld a,(current)
    or a
    jr z,enter_game_over_whose
    ld ix,game_over_two_text
enter_game_over_whose:
    call print
enter_game_over_score:
    ld a,SET_GOLD_TEXT
    ld (print_colour),a
    ld ix,score
    ld bc,11 * 256 + 16
    call cell_address
    ld b,3
    call put_bcd
    ld a,(new_best)
    or a
    jr z,enter_game_over_sound
    ld ix,new_best_text
    call print
enter_game_over_sound:
    ld hl,sound_game_over
    jp play_on_voice1

run_game_over:
    call count_down
    ret nz
    ld a,(credits)
    or a
    jp nz,enter_credited
    jp enter_attract

; The air left counts 5 points a unit, a tick each, then the next depth.
run_dive_done:
    call run_scenery
    call show_diver
    ld a,(air)
    or a
    jr z,run_dive_done_wait
    ld a,(frame_count)
    and 1
    jr nz,run_dive_done_wait
    ld hl,air
    dec (hl)
    ld de,0x0005
    call add_score
    ld hl,sound_tick
    call play_on_voice0
run_dive_done_wait:
    call count_down
    ret nz
    ld a,(air)                  ; not until the air is all counted
    or a
    jr z,run_dive_done_next
    ld hl,1
    ld (mode_timer),hl
    ret
run_dive_done_next:
    ld hl,depth
    inc (hl)
    xor a
    ld (pearls_taken),a
    call set_up_dive
    ld a,(demo)
    or a
    jp z,enter_get_ready
    ld a,MODE_PLAY
    ld (mode),a
    ret

; What the depth makes harder: hunters quicker, air shorter.
set_depth_speeds:
    ld a,(depth)
    add a,3
    cp 8
    jr c,set_depth_hunters
    ld a,7
set_depth_hunters:
    ld (hunter_speed),a
    ld a,(depth)
    ld b,a
    ld a,18
    sub b
    cp 10
    jr nc,set_depth_air
    ld a,10
set_depth_air:
    ld (air_period),a
    ret
