/* A 16-bit xorshift (7, 9, 8): period 65535, shifts a Z80 does cheaply. */
#include "kelvoran.h"

static uint16_t state = 1;

uint16_t kv_random(void) {
    uint16_t x = state;
    x ^= x << 7;
    x ^= x >> 9;
    x ^= x << 8;
    state = x;
    return x;
}

void kv_random_seed(uint16_t seed) {
    state = seed ? seed : 1;
}
