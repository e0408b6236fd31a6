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

; Scratch of paint_disc.
disc_col:           equ 0x4B40
disc_row:           equ 0x4B41
disc_radius:        equ 0x4B42
disc_core:          equ 0x4B43      ; offset for the core's cells
disc_ring:          equ 0x4B44      ; and for the ring's
disc_dx:            equ 0x4B45
disc_c:             equ 0x4B46
disc_core_half:     equ 0x4B47
disc_ring_half:     equ 0x4B48
disc_spans:         equ 0x4B49      ; word
disc_base:          equ 0x4B4B      ; word

; Puts the light on the screen where light_col, light_row and light_radius
; say, when that is not where it is.
update_light:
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
    ld a,(lit_radius)
    cp NO_LIGHT
    jr z,update_light_draw
    ; A light grown about the same centre covers all of the old one.
    ld hl,(light_col)
    ld de,(lit_col)
    or a
    sbc hl,de
    jr nz,update_light_darken
    ld a,(light_radius)
    cp NO_LIGHT
    jr z,update_light_darken
    ld hl,lit_radius
    cp (hl)
    jr nc,update_light_draw
update_light_darken:
    ld hl,(lit_col)
    ld (disc_col),hl
    ld a,(lit_radius)
    ld (disc_radius),a
    ld a,OFFSET_SEEN
    ld (disc_core),a
    ld (disc_ring),a
    call paint_disc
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
    ld a,OFFSET_LIT
    ld (disc_core),a
    ld a,OFFSET_DIM
    ld (disc_ring),a
    ; fall through

; Paints the disc of radius (disc_radius) about (disc_col, disc_row), column
; by column: cells in its core take their first set + (disc_core), those in
; its ring + (disc_ring). Only the rows of the water and the sea floor.
paint_disc:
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
paint_disc_column:
    ld hl,disc_dx
    ld a,(disc_col)
    add a,(hl)
    cp 28                       ; off either side (a negative column is >= 28 too)
    jr nc,paint_disc_next
    ld (disc_c),a
    ld a,(hl)
    bit 7,a
    jr z,paint_disc_spans
    neg
paint_disc_spans:
    add a,a
    ld e,a
    ld d,0
    ld hl,(disc_spans)
    add hl,de
    ld a,(hl)
    ld (disc_core_half),a
    inc hl
    ld a,(hl)
    cp NO_LIGHT
    jr z,paint_disc_next
    ld (disc_ring_half),a
    ; The column's cells: VIDEO_TILES + 32 * (29 - column) + row - 2.
    ld a,(disc_c)
    ld b,a
    ld a,29
    sub b
    ld l,a
    ld h,0
    add hl,hl
    add hl,hl
    add hl,hl
    add hl,hl
    add hl,hl
    ld de,VIDEO_TILES - 2
    add hl,de
    ld (disc_base),hl
    ; The ring above the core (a core of -1 rows makes it reach the centre).
    ld a,(disc_core_half)
    ld c,a
    ld a,(disc_row)
    sub c
    dec a
    ld e,a
    ld a,(disc_ring_half)
    ld c,a
    ld a,(disc_row)
    sub c
    ld d,a
    ld a,(disc_ring)
    call paint_rows
    ; The core.
    ld a,(disc_core_half)
    cp NO_LIGHT
    jr z,paint_disc_below
    ld c,a
    ld a,(disc_row)
    add a,c
    ld e,a
    ld a,(disc_row)
    sub c
    ld d,a
    ld a,(disc_core)
    call paint_rows
paint_disc_below:
    ld a,(disc_core_half)
    ld c,a
    ld a,(disc_row)
    add a,c
    inc a
    ld d,a
    ld a,(disc_ring_half)
    ld c,a
    ld a,(disc_row)
    add a,c
    ld e,a
    ld a,(disc_ring)
    call paint_rows
paint_disc_next:
    ld hl,disc_dx
    inc (hl)
    ld a,(hl)
    bit 7,a
    jp nz,paint_disc_column
    ld hl,disc_radius
    cp (hl)
    jp z,paint_disc_column
    jp c,paint_disc_column
    ret

; Rows D to E (signed, kept to the water's rows) of the column at
; (disc_base): each cell's first set + A.
paint_rows:
    ld c,a
    ld a,d
    bit 7,a
    jr nz,paint_rows_top
    cp WATER_TOP_ROW
    jr nc,paint_rows_start
paint_rows_top:
    ld a,WATER_TOP_ROW
paint_rows_start:
    ld d,a
    ld a,e
    bit 7,a
    ret nz
    cp FLOOR_ROW + 1
    jr c,paint_rows_end
    ld a,FLOOR_ROW
paint_rows_end:
    sub d
    ret c
    inc a
    ld b,a
    ld hl,(disc_base)
    ld a,d
    add a,l
    ld l,a
    jr nc,paint_rows_page
    inc h
paint_rows_page:
    ld d,light_sets >> 8
paint_rows_cell:
    ld e,(hl)
    ld a,(de)
    add a,c
    set 2,h                     ; the cell's colour set, 0x400 above its tile
    ld (hl),a
    res 2,h
    inc hl
    djnz paint_rows_cell
    ret

; The light wanted round the diver: centred on the diver's middle cell, as
; wide as the oil allows, or wider while a flash lasts.
aim_light_at_diver:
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
