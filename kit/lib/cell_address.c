/*
 * Maps a column and row to its tile-code address, one formula a band.
 */
#include "cell_address.h"

kv_cell_t kv_cell_address(uint8_t column, uint8_t row) {
    uint16_t cell;
    if (column >= KV_COLUMNS || row >= KV_ROWS) return 0;
    if (row < KV_MAIN_TOP) {
        cell = (uint16_t)(990 - column) + ((uint16_t)row << 5);
    } else if (row > KV_MAIN_BOTTOM) {
        cell = (uint16_t)(30 - column) + ((uint16_t)(row - 34) << 5);
    } else {
        /* Column 0, row 2 gives 29 * 32 + 0 = 928, address 0x43A0. */
        cell = ((uint16_t)(29 - column) << 5) + (uint8_t)(row - KV_MAIN_TOP);
    }
    return (kv_cell_t)(KV_TILE_CODES + cell);
}
