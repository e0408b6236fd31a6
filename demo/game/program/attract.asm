; The attract mode: the title over a dark sea that a light roams, the field
; guide with the best dive, and a dive that plays by itself, in turn, until a
; coin arrives; then the credited screen waits for 1 or 2.

TITLE_FRAMES:       equ 480
GUIDE_FRAMES:       equ 420
DEMO_FRAMES:        equ 1500
PAGE_TITLE:         equ 0
PAGE_GUIDE:         equ 1
PAGE_DEMO:          equ 2
TITLE_LIGHT_ROW:    equ 26          ; the title's light keeps below the words

enter_attract:
    xor a
    ld (mode),a                 ; MODE_ATTRACT
    ld (demo),a
    ld (SOUND_ENABLE),a         ; the attract mode is silent
    call silence
    call print_hud_labels
    ld a,PAGE_TITLE
    ; fall through

; Shows page A with its timer.
show_page:
    ld (attract_page),a
    call hide_sprites
    call clear_main_area
    ld a,(attract_page)
    cp PAGE_GUIDE
    jr z,show_guide
    cp PAGE_DEMO
    jr z,show_demo
    ; The title: the first depth's sea, unlit, and the words over it.
    ld a,1
    ld (depth),a
    xor a
    ld (pearls_taken),a
    ld (title_step),a
    call draw_sea
    call reset_glimmers
    ld hl,TITLE_FRAMES
    ld (mode_timer),hl
    ret
show_guide:
    ld hl,guide_texts           ; its words over the next frames
    ld (words_left),hl
    ld a,SET_SHELL
    ld (print_colour),a
    ld bc,2 * 256 + 7
    ld a,TILE_SHELL_PEARL
    call put_at
    ld a,SPRITE_GLIMMER_A << 2
    ld d,SET_GLIMMER
    ld bc,GUIDE_PICTURE_X * 256 + 8 * 10 - 4
    ld e,SLOT_GLIMMER
    call show_sprite
    ld a,SPRITE_HUNTER_A << 2
    ld d,SET_HUNTER
    ld bc,GUIDE_PICTURE_X * 256 + 8 * 13 - 4
    ld e,SLOT_HUNTER
    call show_sprite
    ld a,SPRITE_DIVER_A << 2
    ld d,SET_DIVER
    ld bc,GUIDE_PICTURE_X * 256 + 8 * 16 - 4
    ld e,SLOT_DIVER
    call show_sprite
    ; The best dive so far.
    ld a,SET_GOLD_TEXT
    ld (print_colour),a
    ld ix,high_score
    ld bc,11 * 256 + 31
    call cell_address
    ld b,3
    call put_bcd
    ld hl,GUIDE_FRAMES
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

; The pages in turn, then the demo. On the title a light roams the floor.
run_attract:
    call print_some
    ld a,(attract_page)
    or a
    jr nz,run_attract_clock
    call make_sea               ; the title's words once its sea is made
    ret nz
    ld hl,(mode_timer)
    ld de,TITLE_FRAMES
    or a
    sbc hl,de
    jr nz,run_attract_title
    ld hl,title_texts
    ld (words_left),hl
run_attract_title:
    ld a,(frame_count)          ; the title's coin line blinks
    and 0x20
    ld ix,insert_coin_text
    jr z,run_attract_blink
    ld ix,insert_coin_blank
run_attract_blink:
    call print
    call run_scenery
    call roam_title_light
    xor a
    call move_glimmers
    call update_light
run_attract_clock:
    call count_down
    ret nz
    ld a,(attract_page)
    inc a
    jp show_page

; The title's light: back and forth along the floor, a cell every 8 frames,
; rising and falling a little.
roam_title_light:
    ld a,(frame_count)
    and 7
    ret nz
    ld hl,title_step
    inc (hl)
    ld a,(hl)
    and 63                      ; 0..63: out along the floor and back
    cp 32
    jr c,roam_title_out
    cpl
    and 31
roam_title_out:
    cp 28
    jr c,roam_title_col
    ld a,27
roam_title_col:
    ld (light_col),a
    ld a,(hl)
    rrca
    rrca
    and 3
    cp 3
    jr nz,roam_title_row
    ld a,1
roam_title_row:
    add a,TITLE_LIGHT_ROW
    ld (light_row),a
    ld a,3
    ld (light_radius),a
    ret

; Called by the game's modes each frame of the demo: ends it when its time is up.
run_demo_clock:
    ld hl,(demo_timer)
    dec hl
    ld (demo_timer),hl
    ld a,h
    or l
    ret nz
    jp enter_attract

; mode_timer - 1. Out: Z when it reached 0, HL the frames left.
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
    ld a,2
    ld (credited_words),a
    ret
credited_words:     equ 0x4B38      ; the credited screen's words are still to come

run_credited:
    ld hl,credited_words        ; the words a frame after the screen is cleared
    ld a,(hl)
    or a
    jr z,run_credited_lines
    dec (hl)                    ; not in the frame that cleared the screen
    ret nz
    ld ix,credited_texts
    jp print_list
run_credited_lines:
    ld a,(credits)              ; the two-player line once two credits are in
    cp 2
    ld ix,two_players_blank
    jr c,run_credited_text
    ld ix,two_players_text
run_credited_text:
    jp print

; Spaces over the main area (rows 2..33), every cell in the blank set, and
; no light on them.
clear_main_area:
    call forget_light
    ld hl,0                     ; and no words of the page before to come
    ld (words_left),hl
    ld hl,VIDEO_TILES + 0x3C0
    ld de,SPACE_TILE * 256 + SPACE_TILE
    call fill_main_area
    ld hl,VIDEO_TILES + COLOUR_OFFSET + 0x3C0
    ld de,SET_BLANK * 256 + SET_BLANK
    ; fall through

; The main area's 896 cells up to HL (the last one's address + 1) take E
; (E = D), by pushing DE from the top down: far quicker than a block copy.
; An interrupt meanwhile pushes its own words below SP, where the fill has
; not come yet, and takes them back; the last 8 bytes are stored once SP is
; the stack again, so that nothing is ever pushed below the area.
fill_main_area:
    ld (fill_stack),sp
    ld sp,hl
    ld b,37
fill_main_area_pushes:
    push de
    push de
    push de
    push de
    push de
    push de
    push de
    push de
    push de
    push de
    push de
    push de
    djnz fill_main_area_pushes
    ld sp,(fill_stack)
    ld bc,-896
    add hl,bc
    ld b,8
fill_main_area_last:
    ld (hl),e
    inc hl
    djnz fill_main_area_last
    ret
fill_stack:         equ 0x4B30      ; word
words_left:         equ 0x4B32      ; word: the records print_some has still to print

; Up to four records of the list at (words_left) a frame, so that a long
; page of words takes a few frames. Out: Z once they are all up.
print_some:
    ld hl,(words_left)
    ld a,h
    or l
    ret z
    push hl
    pop ix
    ld b,4
print_some_next:
    ld a,(ix+0)
    cp 0xFF
    jr z,print_some_done
    push bc
    call print
    pop bc
    djnz print_some_next
    ld (words_left),ix
    or 1
    ret
print_some_done:
    ld hl,0
    ld (words_left),hl
    ret
