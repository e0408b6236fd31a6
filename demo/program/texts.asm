; Fixed text and tables.

; The font's characters after Z, in tile order from FIRST_PUNCT_TILE.
; '^' '~' '<' '>' are the arrows up, down, left, right.
punctuation:
    db " .,:!?-+/()=", 0x27, 0x22,"#*^~<>", 0

; Records: column, row, colour set, text, 0. A column of 0xFF ends the list.
static_texts:
    db 1, 0, SET_CYAN,"FRAME", 0
    db 15, 0, SET_CYAN,"X", 0
    db 20, 0, SET_CYAN,"Y", 0
    db 10, 4, SET_TITLE,"KELVORAN", 0
    db 4, 6, SET_CYAN,"OUR OWN BOARD PROGRAM", 0
    db 4, 8, SET_GREEN,"ARROWS MOVE THE SHIP", 0
    db 3, 9, SET_GREEN,"HOLD 1 OR 2 FOR A TONE", 0
    db 5, 10, SET_GREEN,"3 PAINTS THE BALL", 0
    db 6, 11, SET_GREEN,"R RESET, U TURBO", 0
    db 4, KEYS_ROW, SET_RED,"HELD: ^ ~ < > 1 2 3", 0
    db 7, 16, SET_MAGENTA,"MELODY NOTE", 0
    db 6, 27, SET_GOLD,"PATTERN TILES:", 0
    db 8, 30, SET_GOLD,"32 COLOURS:", 0
    db 5, 34, SET_CYAN,"PRESS ESC TO QUIT", 0
    db 1, 35, SET_DIM,"MADE BY THE KELVORAN TEAM", 0
    db 0xFF

vector_ok_text:
    db 1, 1, SET_GREEN,"IM 2 VECTOR OK   ", 0
vector_bad_text:
    db 1, 1, SET_RED,"WRONG IRQ VECTOR!", 0

; Key symbols on the HELD line: column, bit mask, 0 for INPUT0 / 1 for INPUT1.
KEYS_ROW:           equ 14
key_table:
    db 10, 1 << KEY_UP, 0
    db 12, 1 << KEY_DOWN, 0
    db 14, 1 << KEY_LEFT, 0
    db 16, 1 << KEY_RIGHT, 0
    db 18, 1 << KEY_1, 1
    db 20, 1 << KEY_2, 1
    db 22, 1 << KEY_3, 0
    db 0xFF

; The tune: frequency register value (0 a rest), length in frames; 0xFFFF ends.
NOTE:               equ 12
melody:
    dw TONE_FACTOR * 523 / 3
    db NOTE
    dw TONE_FACTOR * 659 / 3
    db NOTE
    dw TONE_FACTOR * 784 / 3
    db NOTE
    dw TONE_FACTOR * 1047 / 3
    db 2 * NOTE
    dw TONE_FACTOR * 784 / 3
    db NOTE
    dw TONE_FACTOR * 880 / 3
    db NOTE
    dw TONE_FACTOR * 784 / 3
    db NOTE
    dw TONE_FACTOR * 659 / 3
    db 2 * NOTE
    dw 0
    db NOTE
    dw TONE_FACTOR * 587 / 3
    db NOTE
    dw TONE_FACTOR * 698 / 3
    db NOTE
    dw TONE_FACTOR * 880 / 3
    db NOTE
    dw TONE_FACTOR * 988 / 3
    db 2 * NOTE
    dw TONE_FACTOR * 880 / 3
    db NOTE
    dw TONE_FACTOR * 698 / 3
    db NOTE
    dw TONE_FACTOR * 587 / 3
    db NOTE
    dw TONE_FACTOR * 523 / 3
    db 3 * NOTE
    dw 0
    db 2 * NOTE
    dw 0xFFFF
