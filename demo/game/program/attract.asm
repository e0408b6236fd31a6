; The attract mode: title, score table and a self-playing demo, in turn, until
; a coin arrives; then the credited screen waits for 1 or 2.

TITLE_FRAMES:       equ 360
TABLE_FRAMES:       equ 360
DEMO_FRAMES:        equ 1500
PAGE_TITLE:         equ 0
PAGE_TABLE:         equ 1
PAGE_DEMO:          equ 2

enter_attract:
    xor a
    ld (mode),a                 ; MODE_ATTRACT
    ld (demo),a
    ld (SOUND_ENABLE),a         ; the attract mode is silent
    call silence
    ld a,PAGE_TITLE
    jr show_page

; Shows page A with its timer.
show_page:
    ld (attract_page),a
    call hide_sprites
    call clear_main_area
    ld a,(attract_page)
    cp PAGE_TABLE
    jr z,show_table
    cp PAGE_DEMO
    jr z,show_demo
    ld ix,title_texts
    call print_list
    call draw_sea_floor
    ld hl,TITLE_FRAMES
    ld (mode_timer),hl
    ret
show_table:
    ld ix,table_texts
    call print_list
    ld ix,table_creatures       ; a creature in front of each line
show_table_creature:
    ld a,(ix+0)
    cp 0xFF
    jr z,show_table_manta
    ld b,a
    ld c,(ix+1)
    ld a,(ix+2)                 ; its kind: colour set and first picture
    ld e,a
    add a,SET_DRIFTER
    ld d,a
    ld a,e
    add a,a
    add a,a
    add a,a
    add a,TILE_DRIFTER_A_TL
    call draw_creature
    inc ix
    inc ix
    inc ix
    jr show_table_creature
show_table_manta:
    ld a,SPRITE_MANTA_A << 2
    ld d,SET_MANTA
    ld bc,TABLE_MANTA_X * 256 + TABLE_MANTA_Y
    ld e,SLOT_MANTA
    call show_sprite
    ld hl,TABLE_FRAMES
    ld (mode_timer),hl
    ret
show_demo:                      ; the game itself, steered by demo_controls
    ld a,1
    ld (demo),a
    ld (players),a
    call new_game_players
    call begin_turn
    ld a,MODE_PLAY              ; no get-ready pause
    ld (mode),a
    ld hl,DEMO_FRAMES
    ld (demo_timer),hl
    ret

; The title and table pages, in turn, then the demo.
run_attract:
    ld a,(frame_count)          ; the title's coin line blinks
    and 0x20
    ld ix,insert_coin_text
    jr z,run_attract_blink
    ld ix,insert_coin_blank
run_attract_blink:
    ld a,(attract_page)
    or a
    call z,print
    call count_down
    ret nz
    ld a,(attract_page)
    inc a
    jp show_page

; Called by the game's modes each frame of the demo: ends it when its time is up.
run_demo_clock:
    ld hl,(demo_timer)
    dec hl
    ld (demo_timer),hl
    ld a,h
    or l
    ret nz
    jp enter_attract

; mode_timer - 1. Out: Z when it reached 0.
count_down:
    ld hl,(mode_timer)
    dec hl
    ld (mode_timer),hl
    ld a,h
    or l
    ret

enter_credited:
    ld a,MODE_CREDITED
    ld (mode),a
    xor a
    ld (demo),a
    ld a,1
    ld (SOUND_ENABLE),a
    call silence
    call hide_sprites
    call clear_main_area
    ld ix,credited_texts
    call print_list
    jp draw_sea_floor

run_credited:
    ld a,(credits)              ; the two-player line once two credits are in
    cp 2
    ld ix,two_players_blank
    jr c,run_credited_text
    ld ix,two_players_text
run_credited_text:
    jp print

; Spaces over the main area (rows 2..33) and sprites gone.
clear_main_area:
    ld bc,32 * 256 + 2
    jp clear_rows
