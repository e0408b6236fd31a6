; Text on the tile screen, shared by the board programs: the tile of a
; character, and printing records of column, row, colour set and text.
; Needs cell_address, put_tile, print_colour, the tile numbers
; (FIRST_LETTER_TILE, FIRST_PUNCT_TILE, SPACE_TILE) and a 0-ended list
; `punctuation` from the including program.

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
