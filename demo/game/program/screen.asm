; Drawing on the tile screen: the shared cell and text routines, and the game's own.
include 'screen_cells.asm'

; The tile at column B, row C. Out: A; keeps BC.
tile_at:
    push de
    push hl
    call cell_address
    ld a,(hl)
    pop hl
    pop de
    ret

include 'text_printing.asm'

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
