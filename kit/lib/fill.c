/* Rectangles of one tile, and the whole screen. */
#include "cell_address.h"

void kv_fill(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t tile, uint8_t set) {
    uint8_t last_row;
    if (column >= KV_COLUMNS || row >= KV_ROWS) return;
    if (width > KV_COLUMNS - column) width = KV_COLUMNS - column;
    if (height > KV_ROWS - row) height = KV_ROWS - row;
    last_row = row + height;
    for (; row < last_row; ++row) {
        kv_cell_t cell = kv_cell_address(column, row);
        int8_t step = KV_CELL_STEP(row);
        uint8_t n;
        for (n = width; n; --n) {
            cell[0] = tile;
            cell[KV_COLOUR_OFFSET] = set;
            cell += step;
        }
    }
}

/* The same rectangle's colour sets alone: the tiles stay, as a light
 * going on or off recolours what is drawn. */
void kv_fill_colour(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t set) {
    uint8_t last_row;
    if (column >= KV_COLUMNS || row >= KV_ROWS) return;
    if (width > KV_COLUMNS - column) width = KV_COLUMNS - column;
    if (height > KV_ROWS - row) height = KV_ROWS - row;
    last_row = row + height;
    for (; row < last_row; ++row) {
        kv_cell_t cell = kv_cell_address(column, row);
        int8_t step = KV_CELL_STEP(row);
        uint8_t n;
        for (n = width; n; --n) {
            cell[KV_COLOUR_OFFSET] = set;
            cell += step;
        }
    }
}

/* The first cell's byte copied up the 1024 with ldir: 21 cycles a byte, about
 * 43,000 for the screen, most of a frame. Arguments: A the tile, L the set. */
void kv_clear_screen(uint8_t tile, uint8_t set) __naked {
    (void)tile;
    (void)set;
    __asm
        ld      e, l
        ld      hl, #KV_TILE_CODES
        ld      (hl), a
        ld      a, e
        ld      de, #KV_TILE_CODES + 1
        ld      bc, #KV_CELLS - 1
        ldir                            ; HL: the last tile code, DE: the first colour
        ld      (de), a
        ld      h, d
        ld      l, e
        inc     de
        ld      bc, #KV_CELLS - 1
        ldir
        ret
    __endasm;
}
