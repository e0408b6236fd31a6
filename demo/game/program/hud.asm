; The top rows: the air and the lamp's oil as bars, the score of the diver
; at play and the best; the bottom rows: dives in reserve, the pearls still
; down (or the call to surface), the depth, whose turn and the credits.
; The words are put up once; the rest is redrawn, the top rows one frame
; and the bottom rows the next, but not in a frame that painted the light.

HUD_LIFE_ICONS:     equ 5
HUD_PEARL_ICONS:    equ MAX_PEARLS

print_hud_labels:
    ld ix,hud_labels
    jp print_list

draw_hud:
    ld hl,light_busy            ; a frame that painted the light leaves the
    ld a,(hl)                   ; numbers to the next one
    ld (hl),0
    or a
    ret nz
    ld a,(frame_count)
    and 1
    jr nz,hud_bottom
    ; The bars: a cell for each eighth of the whole.
    ld a,SET_AIR
    ld (print_colour),a
    ld bc,5 * 256 + 0
    call cell_address
    ld a,(air)
    ld c,TILE_AIR_0
    call hud_bar
    ld a,SET_LAMP
    ld (print_colour),a
    ld bc,20 * 256 + 0
    call cell_address
    ld a,(lamp)
    ld c,TILE_LAMP_0
    call hud_bar
    ; The scores.
    ld a,SET_DIGITS
    ld (print_colour),a
    ld ix,score
    ld bc,1 * 256 + 1
    call hud_score
    ld ix,high_score
    ld bc,20 * 256 + 1
    jp hud_score
hud_bottom:
    ld a,SET_CYAN_TEXT
    ld (print_colour),a
    ld bc,24 * 256 + 35
    call cell_address
    ld ix,credits
    ld b,1
    ld c,0
    call put_bcd_byte
    ; The rest in a game (the demo's too) only.
    ld a,(mode)
    cp MODE_GET_READY
    jr nc,hud_game
    ld a,(demo)
    or a
    jr nz,hud_game
    ld a,(frame_count)          ; out of a game, blanks there now and then
    and 15
    cp 1
    ret nz
    ld ix,hud_no_game
    jp print_list
hud_game:
    ld a,(frame_count)          ; the words change at most every 16 frames
    and 15
    cp 1
    jr nz,hud_numbers
    ld ix,player_one_hud
    ld a,(current)
    or a
    jr z,hud_whose
    ld ix,player_two_hud
hud_whose:
    ld a,(frame_count)          ; whose turn it is, blinking while they dive
    and 0x30
    jr nz,hud_whose_shown
    ld a,(mode)
    cp MODE_PLAY
    jr nz,hud_whose_shown
    ld ix,player_blank_hud
hud_whose_shown:
    call print
    ld ix,depth_hud
    call print
hud_numbers:
    ld a,SET_CYAN_TEXT
    ld (print_colour),a
    ld a,(depth)                ; the depth in packed decimal
    ld c,a
    xor a
hud_depth_bcd:
    add a,1
    daa
    dec c
    jr nz,hud_depth_bcd
    ld (depth_bcd),a
    ld ix,depth_bcd
    ld bc,24 * 256 + 34
    call cell_address
    ld b,1
    ld c,0
    call put_bcd_byte
    ; Dives in reserve.
    ld a,SET_DIVER
    ld (print_colour),a
    ld bc,1 * 256 + 34
    call cell_address
    ld a,(dives)
    or a
    jr z,hud_no_reserve
    dec a
hud_no_reserve:
    ld b,a
    ld c,HUD_LIFE_ICONS
    ld a,TILE_LIFE
    call hud_icon_row
    ; The pearls still down, or the call to go up once they are all taken.
    ld a,(pearls_left)
    or a
    jr nz,hud_pearls
    ld a,(frame_count)
    and 15
    cp 1
    ret nz
    ld ix,surface_hud
    ld a,(frame_count)
    and 0x10
    jr z,hud_surface
    ld ix,surface_blank_hud
hud_surface:
    jp print
hud_pearls:
    ld b,a
    ld a,SET_LILAC_TEXT
    ld (print_colour),a
    push bc
    ld bc,8 * 256 + 34
    call cell_address
    pop bc
    ld c,HUD_PEARL_ICONS
    ld a,TILE_PEARL_ICON
    ; fall through

; B icons of tile A, then spaces to C cells in all, at HL stepping DE.
hud_icon_row:
    push af
    ld a,b
    cp c
    jr c,hud_icon_count
    ld b,c
hud_icon_count:
    pop af
hud_icon_next:
    push af
    ld a,b
    or a
    jr z,hud_icon_space
    dec b
    pop af
    push af
    jr hud_icon_put
hud_icon_space:
    ld a,SPACE_TILE
hud_icon_put:
    call put_tile
    pop af
    dec c
    jr nz,hud_icon_next
    ret

; A bar of 8 cells for A (0..64) at HL stepping DE, from tile C (empty) to
; C + 8 (full).
hud_bar:
    ld b,8
hud_bar_cell:
    push af
    cp 8
    jr c,hud_bar_part
    ld a,8
hud_bar_part:
    add a,c
    call put_tile
    pop af
    sub 8
    jr nc,hud_bar_next
    xor a
hud_bar_next:
    djnz hud_bar_cell
    ret

; Six digits of the packed score at IX, from column B, row C.
hud_score:
    call cell_address
    ld b,3
    jp put_bcd
