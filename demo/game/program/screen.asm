; Drawing on the portrait screen: 28 columns by 36 rows of 8 x 8 cells.
; Rows 2..33 are the main area, where the board stores cells column by column
; from the right: the cell of (column, row) is 32 * (29 - column) + row - 2, so
; the cell below is 1 higher and the cell to the right 32 lower. Rows 0, 1 (top)
; and 34, 35 (bottom) are stored row by row from the right: the next cell to
; the right is 1 lower.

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
cell_top:                       ; rows 0, 1: cells 960 + 32 * row + 30 - column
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

; Stores tile A at HL with colour set (print_colour), then HL += DE. Keeps BC.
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

; The tile at column B, row C. Out: A; keeps BC.
tile_at:
    push de
    push hl
    call cell_address
    ld a,(hl)
    pop hl
    pop de
    ret

; The tile of character A: digits and letters by arithmetic, the rest by
; their place in `punctuation`; unknown characters become a space.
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

; Packed decimal bytes as digits: B bytes from (IX) on, at HL stepping DE.
; Leading zeros show as spaces, except the last digit.
put_bcd:
    ld c,1                      ; 1 while every digit so far was a zero
put_bcd_byte:
    ld a,(ix+0)
    rrca
    rrca
    rrca
    rrca
    call put_bcd_digit
    ld a,b
    cp 1
    jr nz,put_bcd_low
    ld c,0                      ; the last digit always shows
put_bcd_low:
    ld a,(ix+0)
    call put_bcd_digit
    inc ix
    djnz put_bcd_byte
    ret
put_bcd_digit:
    and 0x0F
    jr nz,put_bcd_shown
    bit 0,c
    jr z,put_bcd_shown
    ld a,SPACE_TILE
    jp put_tile
put_bcd_shown:
    ld c,0
    jp put_tile

; Every cell a space in colour set 0; the colour sets through the mirror window.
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

; Spaces in the main area from row C for B rows, every column.
clear_rows:
    push bc
    ld a,b
    ld (clear_rows_count),a
    ld b,0
    call cell_address           ; column 0; the next column is 32 lower
    ld b,28
clear_rows_column:
    push hl
    ld a,(clear_rows_count)
    ld c,a
clear_rows_cell:
    ld (hl),SPACE_TILE
    inc hl
    dec c
    jr nz,clear_rows_cell
    pop hl
    add hl,de
    djnz clear_rows_column
    pop bc
    ret
clear_rows_count:   equ 0x4BFF

; Every sprite off the screen: a first coordinate byte of 0xFF puts it left of
; the picture, where nothing is drawn.
hide_sprites:
    ld hl,SPRITE_COORDS
    ld b,8
hide_sprite_next:
    ld (hl),0xFF
    inc hl
    ld (hl),0
    inc hl
    djnz hide_sprite_next
    ret

; Slot E (0..7) shows image A (code byte: image << 2 | flips) in colour set D
; with its top-left pixel at screen column B, row C. Keeps BC.
show_sprite:
    push hl
    push bc
    ld hl,SPRITE_CODES
    ld c,e
    ld b,0
    add hl,bc
    add hl,bc
    ld (hl),a
    inc hl
    ld (hl),d
    ld hl,SPRITE_COORDS
    add hl,bc
    add hl,bc
    pop bc
    ld a,239                    ; the board counts both coordinates backwards
    sub b
    ld (hl),a
    inc hl
    ld a,15                     ; 271 - top, in eight bits
    sub c
    ld (hl),a
    pop hl
    ret

; Slot E off the screen. Keeps BC, DE.
hide_sprite:
    push hl
    push de
    ld hl,SPRITE_COORDS
    ld d,0
    add hl,de
    add hl,de
    ld (hl),0xFF
    pop de
    pop hl
    ret
