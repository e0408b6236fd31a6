; Drawing on the portrait screen: 28 columns by 36 rows of 8 x 8 cells.
; Rows 2..33 are the main area, where the board stores cells column by column
; from the right: the cell of (column, row) is 32 * (29 - column) + row - 2 and
; the cell to the right of it is 32 lower. Rows 0, 1 (top) and 34, 35 (bottom)
; are stored row by row from the right: the next cell to the right is 1 lower.

; In: B = column (0..27), C = row (0..35).
; Out: HL = address of the cell's tile code, DE = step to the cell on its right.
cell_address:
    ld a,c
    cp 2
    jr c,cell_top
    cp 34
    jr nc,cell_bottom
    ld a,29
    sub b
    ld l,a
    ld h,0
    add hl,hl
    add hl,hl
    add hl,hl
    add hl,hl
    add hl,hl
    ld a,c
    sub 2
    ld e,a
    ld d,0
    add hl,de
    ld de,VIDEO_TILES
    add hl,de
    ld de,-32
    ret
cell_top:                       ; A = row, 0 or 1: cells 960 + 32 * row + 30 - column
    ld hl,VIDEO_TILES + 960 + 30
    jr cell_edge_rows
cell_bottom:                    ; rows 34, 35: cells 32 * (row - 34) + 30 - column
    sub 34
    ld hl,VIDEO_TILES + 30
cell_edge_rows:
    or a
    jr z,cell_edge_column
    ld de,32
    add hl,de
cell_edge_column:
    ld e,b
    ld d,0
    or a
    sbc hl,de
    ld de,-1
    ret

; Stores tile A at HL with colour set (print_colour), then HL += DE.
put_tile:
    ld (hl),a
    push hl
    push bc
    ld bc,COLOUR_OFFSET
    add hl,bc
    ld a,(print_colour)
    ld (hl),a
    pop bc
    pop hl
    add hl,de
    ret

; Tile A at column B, row C in colour set (print_colour). Keeps every register.
put_at:
    push bc
    push de
    push hl
    push af
    call cell_address
    pop af
    push af
    call put_tile
    pop af
    pop hl
    pop de
    pop bc
    ret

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

; The tile of character A: digits and letters by arithmetic, the rest by
; their place in PUNCTUATION; unknown characters become a space.
char_tile:
    cp '0'
    jr c,char_punctuation
    cp '9' + 1
    jr nc,char_letter
    sub '0'
    ret
char_letter:
    cp 'A'
    jr c,char_punctuation
    cp 'Z' + 1
    jr nc,char_punctuation
    sub 'A' - FIRST_LETTER_TILE
    ret
char_punctuation:
    push hl
    push bc
    ld c,a
    ld b,FIRST_PUNCT_TILE
    ld hl,punctuation
char_search:
    ld a,(hl)
    or a
    jr z,char_unknown
    cp c
    jr z,char_found
    inc hl
    inc b
    jr char_search
char_unknown:
    ld b,SPACE_TILE
char_found:
    ld a,b
    pop bc
    pop hl
    ret

; Prints one record at IX: column, row, colour set, text, 0. IX ends after it.
print:
    ld b,(ix+0)
    ld c,(ix+1)
    ld a,(ix+2)
    ld (print_colour),a
    call cell_address
    inc ix
    inc ix
    inc ix
print_next:
    ld a,(ix+0)
    inc ix
    or a
    ret z
    call char_tile
    call put_tile
    jr print_next

; Prints records from IX up to a column byte of 0xFF.
print_list:
    ld a,(ix+0)
    cp 0xFF
    ret z
    call print
    jr print_list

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
