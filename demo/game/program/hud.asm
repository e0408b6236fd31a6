; The top rows: both scores and the high score; the bottom rows: pods in
; reserve, the wave reached and the credits. Redrawn every frame.

HUD_POD_ICONS:      equ 6           ; at most this many reserve pods shown
HUD_WAVE_ICONS:     equ 8

draw_hud:
    ld ix,hud_labels
    call print_list
    ; The label of the player at play blinks during a game.
    ld a,(mode)
    cp MODE_GET_READY
    jr c,hud_scores
    ld a,(frame_count)
    and 0x10
    jr z,hud_scores
    ld ix,hud_blank_one
    ld a,(current)
    or a
    jr z,hud_blink_label
    ld ix,hud_blank_two
hud_blink_label:
    call print
hud_scores:
    ld a,SET_WHITE_TEXT
    ld (print_colour),a
    ; Player 1: the active score while they play, else their saved one.
    ld ix,player1_saved
    ld a,(current)
    or a
    call z,hud_active_score
    ld bc,1 * 256 + 1
    call hud_score
    ld ix,player2_saved
    ld a,(current)
    or a
    call nz,hud_active_score
    ld bc,20 * 256 + 1
    call hud_score
    ld ix,high_score
    ld bc,10 * 256 + 1
    call hud_score
    ; Credits.
    ld a,SET_CYAN_TEXT
    ld (print_colour),a
    ld bc,8 * 256 + 35
    call cell_address
    ld ix,credits
    ld b,1
    ld c,0
    call put_bcd_byte
    ; Reserve pods and waves, in a game only.
    ld a,(mode)
    cp MODE_GET_READY
    ld b,0
    ld c,0
    jr c,hud_icons
    ld a,(pods)
    or a
    jr z,hud_no_reserve
    dec a
hud_no_reserve:
    ld b,a
    ld a,(wave)
    ld c,a
hud_icons:
    push bc
    ld a,SET_POD
    ld (print_colour),a
    ld bc,1 * 256 + 34
    call cell_address
    pop bc
    push bc
    ld c,HUD_POD_ICONS
    ld a,TILE_LIFE
    call hud_icon_row
    ld a,SET_REEF
    ld (print_colour),a
    ld bc,26 * 256 + 34         ; waves from the right
    call cell_address
    ld de,1
    pop bc
    ld b,c
    ld c,HUD_WAVE_ICONS
    ld a,TILE_SHELL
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

hud_active_score:
    ld ix,score
    ret

; Six digits of the packed score at IX, from column B, row C.
hud_score:
    call cell_address
    ld b,3
    jp put_bcd
