; Cells of the tile screen, shared by the board programs. Needs print_colour
; and the board's VIDEO_* addresses from the including program.
;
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
