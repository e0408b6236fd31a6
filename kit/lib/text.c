/* Text and numbers along a row: the tile code of a character is its code. */
#include "cell_address.h"

void kv_put_text(uint8_t column, uint8_t row, const char* text, uint8_t set) {
    kv_cell_t cell = kv_cell_address(column, row);
    int8_t step = KV_CELL_STEP(row);
    if (!cell) return;
    for (; *text && column < KV_COLUMNS; ++column, ++text) {
        cell[0] = (uint8_t)*text;
        cell[KV_COLOUR_OFFSET] = set;
        cell += step;
    }
}

static const uint16_t powers_of_ten[5] = {10000, 1000, 100, 10, 1};

/* Every digit is worked out by subtraction, at most nine a digit, and the
 * ones above the places asked for are dropped, as a counter wraps. */
void kv_put_number(uint8_t column, uint8_t row, uint16_t value, uint8_t digits, uint8_t set) {
    kv_cell_t cell = kv_cell_address(column, row);
    int8_t step = KV_CELL_STEP(row);
    uint8_t place;
    if (!cell || digits == 0) return;
    for (place = 0; place < 5; ++place) {
        uint16_t power = powers_of_ten[place];
        uint8_t digit = '0';
        while (value >= power) {
            value -= power;
            ++digit;
        }
        if (place + digits < 5 || column >= KV_COLUMNS) continue;
        cell[0] = digit;
        cell[KV_COLOUR_OFFSET] = set;
        cell += step;
        ++column;
    }
}
