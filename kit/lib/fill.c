/* Rectangles of one tile, and the whole screen. */
#include <string.h>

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

void kv_clear_screen(uint8_t tile, uint8_t set) {
    memset((void*)KV_TILE_CODES, tile, KV_CELLS);
    memset((void*)KV_TILE_COLOURS, set, KV_CELLS);
}
