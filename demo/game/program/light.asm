; The lantern's light. The cells round its centre take their lit colour
; sets, those at its edge their dim ones; when it moves on, the cells it
; leaves take the sets that show them as remembered. A tile's three sets come
; in that order (colours.txt); light_sets gives the first for every tile.

NO_LIGHT:           equ 0xFF
WATER_TOP_ROW:      equ 4           ; the rows the light reaches
FLOOR_ROW:          equ 33
FLASH_RADIUS:       equ 6

OFFSET_LIT:         equ 0
OFFSET_DIM:         equ 1
OFFSET_SEEN:        equ 2

ROW_BIAS:           equ 16          ; rows are kept 16 up, so none is below 0

; Scratch of the painting.
disc_col:           equ 0x4B40      ; the disc painted: centre and radius
disc_row:           equ 0x4B41
disc_radius:        equ 0x4B42
keep_col:           equ 0x4B43      ; the disc left alone while darkening
keep_row:           equ 0x4B44
keep_radius:        equ 0x4B45
disc_dx:            equ 0x4B46
disc_c:             equ 0x4B47
disc_spans:         equ 0x4B48      ; word
disc_base:          equ 0x4B4A      ; word
disc_handler:       equ 0x4B4C      ; word
disc_b0:            equ 0x4B4E      ; a column's rows (biased): ring from b0,
disc_b1:            equ 0x4B4F      ; core from b1, ring again from b2, to
disc_b2:            equ 0x4B50      ; before b3
disc_b3:            equ 0x4B51
disc_k0:            equ 0x4B52      ; the kept disc's rows in that column
disc_k3:            equ 0x4B53

dark_col:           equ 0x4B54      ; the light left behind, to darken
dark_row:           equ 0x4B55
dark_radius:        equ 0x4B56
darken_pending:     equ 0x4B57      ; 1 while it waits
light_busy:         equ 0x4B58      ; the light was painted this frame: the HUD waits

; Puts the light on the screen where light_col, light_row and light_radius
; say, when that is not where it is. The new light is painted at once; the
; cells of the old one that it does not cover take their remembered sets in
; the next frame, so that no frame does both.
update_light:
    ld a,(darken_pending)
    or a
    jr z,update_light_check
    xor a
    ld (darken_pending),a
    inc a
    ld (light_busy),a
    ld hl,(dark_col)
    ld (disc_col),hl
    ld a,(dark_radius)
    ld (disc_radius),a
    ld hl,(lit_col)
    ld (keep_col),hl
    ld a,(lit_radius)
    ld (keep_radius),a
    ld hl,darken_column
    jr for_disc_columns
update_light_check:
    ld hl,light_col
    ld de,lit_col
    ld b,3
update_light_compare:
    ld a,(de)
    cp (hl)
    jr nz,update_light_changed
    inc hl
    inc de
    djnz update_light_compare
    ret
update_light_changed:
    ld a,1
    ld (light_busy),a
    ld a,(lit_radius)
    cp NO_LIGHT
    jr z,update_light_draw
    ld (dark_radius),a
    ld hl,(lit_col)
    ld (dark_col),hl
    ld a,1
    ld (darken_pending),a
update_light_draw:
    ld hl,light_col
    ld de,lit_col
    ld bc,3
    ldir
    ld a,(light_radius)
    cp NO_LIGHT
    ret z
    ld (disc_radius),a
    ld hl,(light_col)
    ld (disc_col),hl
    ld hl,light_column
    ; fall through

; Calls HL for each column of the disc (disc_col, disc_row, disc_radius)
; with disc_c, disc_base and its rows disc_b0 to disc_b3 set, kept to the
; rows of the water and the sea floor.
for_disc_columns:
    ld (disc_handler),hl
    ld a,(disc_radius)
    add a,a
    add a,a
    add a,a
    add a,a
    ld e,a
    ld d,0
    ld hl,light_spans
    add hl,de
    ld (disc_spans),hl
    ld a,(disc_radius)
    neg
    ld (disc_dx),a
disc_column:
    ld hl,disc_dx
    ld a,(disc_col)
    add a,(hl)
    cp 28                       ; off either side (a negative column is >= 28 too)
    jr nc,disc_column_next
    ld (disc_c),a
    add a,a
    ld e,a
    ld d,0
    ld hl,col_bases
    add hl,de
    ld e,(hl)
    inc hl
    ld d,(hl)
    ld (disc_base),de
    ld a,(disc_dx)
    bit 7,a
    jr z,disc_column_spans
    neg
disc_column_spans:
    add a,a
    ld e,a
    ld d,0
    ld hl,(disc_spans)
    add hl,de
    ld c,(hl)                   ; core's half height
    inc hl
    ld a,(hl)                   ; ring's
    cp NO_LIGHT
    jr z,disc_column_next
    ld b,a
    ld a,(disc_row)
    add a,ROW_BIAS
    ld d,a                      ; the centre row
    sub b
    call clip_row
    ld (disc_b0),a
    ld a,d
    add a,b
    inc a
    call clip_row
    ld (disc_b3),a
    ld e,a
    ld a,c
    cp NO_LIGHT
    ld a,e
    ld (disc_b1),a
    ld (disc_b2),a
    jr z,disc_column_call       ; no core in this column
    ld a,d
    sub c
    call clip_row
    ld (disc_b1),a
    ld a,d
    add a,c
    inc a
    call clip_row
    ld (disc_b2),a
disc_column_call:
    call call_disc_handler
disc_column_next:
    ld hl,disc_dx
    inc (hl)
    ld a,(hl)
    bit 7,a
    jr nz,disc_column
    ld hl,disc_radius
    cp (hl)
    jr z,disc_column
    jr c,disc_column
    ret

call_disc_handler:
    ld hl,(disc_handler)
    jp (hl)

; A (a biased row) kept to the rows of the water and the floor, as a bound.
clip_row:
    cp ROW_BIAS + WATER_TOP_ROW
    jr nc,clip_row_low
    ld a,ROW_BIAS + WATER_TOP_ROW
    ret
clip_row_low:
    cp ROW_BIAS + FLOOR_ROW + 2
    ret c
    ld a,ROW_BIAS + FLOOR_ROW + 1
    ret

; The lit disc's column: ring, core, ring.
light_column:
    ld c,OFFSET_DIM
    ld a,(disc_b0)
    ld d,a
    ld a,(disc_b1)
    ld e,a
    call paint_range
    ld c,OFFSET_LIT
    ld d,e
    ld a,(disc_b2)
    ld e,a
    call paint_range
    ld c,OFFSET_DIM
    ld d,e
    ld a,(disc_b3)
    ld e,a
    jr paint_range

; The darkened disc's column: remembered, but for the rows the kept disc
; will paint.
darken_column:
    ld a,0xFF                   ; no kept rows here, unless found below
    ld (disc_k0),a
    ld (disc_k3),a
    ld a,(keep_radius)
    cp NO_LIGHT
    jr z,darken_column_paint
    ld b,a
    ld a,(disc_c)
    ld hl,keep_col
    sub (hl)
    jr nc,darken_column_dx
    neg
darken_column_dx:
    cp b
    jr z,darken_column_keep
    jr nc,darken_column_paint
darken_column_keep:
    add a,a
    ld e,a
    ld a,b
    add a,a
    add a,a
    add a,a
    add a,a
    add a,e
    ld e,a
    ld d,0
    ld hl,light_spans + 1
    add hl,de
    ld a,(hl)
    cp NO_LIGHT
    jr z,darken_column_paint
    ld b,a
    ld a,(keep_row)
    add a,ROW_BIAS
    ld c,a
    sub b
    ld (disc_k0),a
    ld a,c
    add a,b
    inc a
    ld (disc_k3),a
darken_column_paint:
    ld c,OFFSET_SEEN
    ld a,(disc_b0)              ; from the top to the kept rows
    ld d,a
    ld a,(disc_b3)
    ld e,a
    ld a,(disc_k0)
    cp e
    jr nc,darken_column_upper
    ld e,a
darken_column_upper:
    call paint_range
    ld a,(disc_b3)              ; from after the kept rows to the bottom
    ld e,a
    ld a,(disc_b0)
    ld d,a
    ld a,(disc_k3)
    cp d
    jr c,paint_range
    ld d,a
    ; fall through

; Rows D up to (not with) E, biased, of the column at (disc_base): each
; cell's first set + C. Keeps C, DE.
paint_range:
    ld a,e
    sub d
    ret z
    ret c
    ld b,a
    ld hl,(disc_base)
    ld a,l
    add a,d
    ld l,a
    jr nc,paint_range_page
    inc h
paint_range_page:
    push de
    ld d,light_sets >> 8
paint_range_cell:
    ld e,(hl)
    ld a,(de)
    add a,c
    set 2,h                     ; the cell's colour set, 0x400 above its tile
    ld (hl),a
    res 2,h
    inc hl
    djnz paint_range_cell
    pop de
    ret

; The light wanted round the diver: centred on the diver's middle cell, as
; wide as the oil allows; a flash lights a wider disc where it went off and
; stays there while it lasts.
aim_light_at_diver:
    ld a,(flash_timer)
    or a
    jr z,aim_light_centre
    cp FLASH_FRAMES - 1         ; burn_oil has counted its first frame
    ld a,FLASH_RADIUS
    jr c,aim_light_radius
aim_light_centre:
    ld a,(diver_x)
    add a,8
    rrca
    rrca
    rrca
    and 0x1F
    ld (light_col),a
    ld a,(diver_y)
    add a,8
    rrca
    rrca
    rrca
    and 0x1F
    ld (light_row),a
    ld a,(flash_timer)
    or a
    ld a,FLASH_RADIUS
    jr nz,aim_light_radius
    ld a,(lamp)
    ld b,1
    or a
    jr z,aim_light_lamp
    inc b
    cp FULL_LAMP / 3
    jr c,aim_light_lamp
    inc b
    cp 2 * FULL_LAMP / 3
    jr c,aim_light_lamp
    inc b
aim_light_lamp:
    ld a,b
aim_light_radius:
    ld (light_radius),a
    ret

; Out: A = how far from the light's centre the 16 x 16 sprite with its
; top-left pixel at B, C is, in cells (a near-circle), 0xFF without a light.
; Keeps BC, DE.
light_distance:
    ld a,(lit_radius)
    cp NO_LIGHT
    ret z
    push de
    ld a,b                      ; in half pixels, so that every row fits a byte
    add a,8
    srl a
    ld d,a
    ld a,(lit_col)
    add a,a
    add a,a
    add a,2
    sub d
    jr nc,light_distance_x
    neg
light_distance_x:
    ld d,a
    ld a,c
    add a,8
    srl a
    ld e,a
    ld a,(lit_row)
    add a,a
    add a,a
    add a,2
    sub e
    jr nc,light_distance_y
    neg
light_distance_y:
    ld e,a
    call near_circle
    rrca
    rrca
    and 0x3F
    pop de
    ret

; Out: A = about the length of (D, E): the longer plus half the shorter
; (both under 128, so it fits). Keeps BC, DE, HL.
near_circle:
    ld a,d
    cp e
    jr nc,near_circle_d
    ld a,d
    srl a
    add a,e
    ret
near_circle_d:
    ld a,e
    srl a
    add a,d
    ret

; Out: A = the colour set for a sprite at B, C whose lit set is E: lit within
; the light's core, dim (E + 1) in its ring, D beyond. Keeps BC, DE.
light_set_for:
    call light_distance
    push hl
    ld hl,lit_radius
    cp (hl)
    pop hl
    jr c,light_set_lit
    jr z,light_set_dim
    ld a,d
    ret
light_set_lit:
    ld a,e
    ret
light_set_dim:
    ld a,e
    inc a
    ret
