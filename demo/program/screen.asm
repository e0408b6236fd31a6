; Drawing on the tile screen: the shared cell and text routines, and the test card's own.
include 'screen_cells.asm'

; Byte A as two hex digits at HL (digits and A..F are tiles 0..15).
put_hex:
    push af
    rrca
    rrca
    rrca
    rrca
    and 0x0F
    call put_tile
    pop af
    and 0x0F
    jp put_tile

include 'text_printing.asm'

; Every cell a space in colour set 0; the colours go through the mirror window.
clear_screen:
    ld hl,VIDEO_TILES
    ld de,VIDEO_TILES + 1
    ld bc,0x3FF
    ld (hl),SPACE_TILE
    ldir
    ld hl,VIDEO_MIRROR + COLOUR_OFFSET
    ld de,VIDEO_MIRROR + COLOUR_OFFSET + 1
    ld bc,0x3FF
    ld (hl),SET_BLANK
    ldir
    ret

; A frame round the main area: rows 2 and 33, columns 0 and 27.
draw_border:
    ld a,SET_BORDER
    ld (print_colour),a
    ld bc,0x0002
    ld a,TILE_CORNER_TL
    call put_at
    ld b,27
    ld a,TILE_CORNER_TR
    call put_at
    ld bc,0x0021
    ld a,TILE_CORNER_BL
    call put_at
    ld b,27
    ld a,TILE_CORNER_BR
    call put_at
    ld b,1
border_across:
    ld c,2
    ld a,TILE_EDGE_H
    call put_at
    ld c,33
    call put_at
    inc b
    ld a,b
    cp 27
    jr nz,border_across
    ld c,3
border_down:
    ld b,0
    ld a,TILE_EDGE_V
    call put_at
    ld b,27
    call put_at
    inc c
    ld a,c
    cp 33
    jr nz,border_down
    ret

; The pattern tiles in a row, and the 32 palette colours as eight swatches.
draw_patterns:
    ld a,SET_GOLD
    ld (print_colour),a
    ld bc,5 * 256 + 29
    ld a,TILE_FIRST_PATTERN
pattern_next:
    call put_at
    inc b
    inc a
    cp TILE_FIRST_PATTERN + PATTERN_COUNT
    jr nz,pattern_next
    ld bc,10 * 256 + 31
    ld a,SET_SWATCH_FIRST
swatch_next:
    ld (print_colour),a
    push af
    ld a,TILE_SWATCH
    call put_at
    pop af
    inc b
    inc a
    cp SET_SWATCH_FIRST + 8
    jr nz,swatch_next
    ret

; Frame count, ship position, melody note and the interrupt check.
draw_status:
    ld a,SET_DIGITS
    ld (print_colour),a
    ld bc,7 * 256 + 0
    call cell_address
    ld a,(bcd_frames + 2)
    call put_hex
    ld a,(bcd_frames + 1)
    call put_hex
    ld a,(bcd_frames)
    call put_hex
    ld a,SET_GOLD
    ld (print_colour),a
    ld bc,17 * 256 + 0
    call cell_address
    ld a,(ship_x)
    call put_hex
    ld bc,22 * 256 + 0
    call cell_address
    ld a,(ship_y)
    call put_hex
    ld bc,20 * 256 + 16
    call cell_address
    ld a,(melody_note)
    call put_hex
    ld ix,vector_ok_text
    ld a,(bad_vector)
    or a
    jr z,draw_vector_status
    ld ix,vector_bad_text
draw_vector_status:
    jp print

; The key symbols of the HELD line light up while their keys are down.
show_keys:
    ld ix,key_table
show_key_next:
    ld a,(ix+0)
    cp 0xFF
    ret z
    ld b,a
    ld c,KEYS_ROW
    call cell_address
    ld a,(ix+2)
    or a
    ld a,(input0)
    jr z,show_key_test
    ld a,(input1)
show_key_test:
    and (ix+1)
    ld a,SET_GREEN
    jr z,show_key_colour        ; active low: a clear bit is a held key
    ld a,SET_DIM
show_key_colour:
    ld bc,COLOUR_OFFSET
    add hl,bc
    ld (hl),a
    inc ix
    inc ix
    inc ix
    jr show_key_next
