/* The eight sprite slots: image, flips and colour set, and the position. */
#include "kelvoran.h"

#define SLOT_CODES(slot) ((volatile uint8_t*)(KV_SPRITE_CODES + ((slot) << 1)))
#define SLOT_COORDS(slot) ((volatile uint8_t*)(KV_SPRITE_COORDS + ((slot) << 1)))

void kv_sprite_image(uint8_t slot, uint8_t image, uint8_t flips, uint8_t set) {
    volatile uint8_t* codes = SLOT_CODES(slot & 7);
    codes[0] = (uint8_t)(image << 2) | (flips & (KV_FLIP_X | KV_FLIP_Y));
    codes[1] = set;
}

/* The board holds 239 - left and 271 - top, 8 bits each. */
void kv_sprite_move(uint8_t slot, int16_t left, int16_t top) {
    volatile uint8_t* coords = SLOT_COORDS(slot & 7);
    coords[0] = (uint8_t)(239 - left);
    coords[1] = (uint8_t)(271 - top);
}

void kv_sprite(uint8_t slot, uint8_t image, uint8_t flips, uint8_t set, int16_t left, int16_t top) {
    kv_sprite_image(slot, image, flips, set);
    kv_sprite_move(slot, left, top);
}

/* A left edge of 239 is past the screen's right edge (223). */
void kv_sprite_hide(uint8_t slot) {
    SLOT_COORDS(slot & 7)[0] = 0;
}

void kv_sprites_hide(void) {
    uint8_t slot;
    for (slot = 0; slot < KV_SPRITES; ++slot) SLOT_COORDS(slot)[0] = 0;
}
