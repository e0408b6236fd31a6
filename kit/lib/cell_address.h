/* Where a column and row's tile code lives, and the step to the cell on its
 * right: -32 in the main area (stored column by column from the right), -1
 * in the two rows at the top and bottom (stored row by row from the right). */
#ifndef KV_CELL_ADDRESS_H
#define KV_CELL_ADDRESS_H

#include "kelvoran.h"

typedef volatile uint8_t* kv_cell_t;

/* Null when column or row is off the screen. */
kv_cell_t kv_cell_address(uint8_t column, uint8_t row);

#define KV_CELL_STEP(row) ((row) < KV_MAIN_TOP || (row) > KV_MAIN_BOTTOM ? -1 : -32)

#endif
