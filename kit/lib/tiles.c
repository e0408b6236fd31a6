/* Single cells: tile code and colour set at a column and row. */
#include "cell_address.h"

/* An off-screen position writes nothing: the null cell is tested before either store. */
void kv_put_tile(uint8_t column, uint8_t row, uint8_t tile, uint8_t set) {
    kv_cell_t cell = kv_cell_address(column, row);
    if (!cell) return;
    cell[0] = tile;
    cell[KV_COLOUR_OFFSET] = set;
}

/* Off the screen the result is 0, which a cell holding tile 0 also gives, so the caller cannot
   tell the two apart. */
uint8_t kv_get_tile(uint8_t column, uint8_t row) {
    kv_cell_t cell = kv_cell_address(column, row);
    return cell ? cell[0] : 0;
}

void kv_put_colour(uint8_t column, uint8_t row, uint8_t set) {
    kv_cell_t cell = kv_cell_address(column, row);
    if (cell) cell[KV_COLOUR_OFFSET] = set;
}

uint8_t kv_get_colour(uint8_t column, uint8_t row) {
    kv_cell_t cell = kv_cell_address(column, row);
    return cell ? cell[KV_COLOUR_OFFSET] : 0;
}
