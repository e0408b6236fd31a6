/* The street at night: the sky's stars, six lamps and the pavement. A lamp
 * is lit or dark by its cells' colour sets alone; its tiles never change. */
#include "game.h"

uint8_t lamps_lit;
static uint8_t lit_mask;

/* The halo around a head: three columns, the rows above it to the post's top. */
#define HALO_TOP       21
#define HALO_ROWS      5

static uint8_t lamp_column(uint8_t lamp) {
    return 3 + 4 * lamp;
}

uint8_t lamp_centre_x(uint8_t lamp) {
    return 8 * lamp_column(lamp) + 4;
}

uint8_t lamp_at(int16_t x) {
    uint8_t lamp;
    for (lamp = 0; lamp < LAMPS; ++lamp) {
        int16_t d = x - lamp_centre_x(lamp);
        if (d > -8 && d < 8) return lamp;
    }
    return LAMPS;
}

bool lamp_is_lit(uint8_t lamp) {
    return (lit_mask >> lamp) & 1;
}

static void lamp_colour(uint8_t lamp, bool lit) {
    uint8_t column = lamp_column(lamp);
    kv_fill_colour(column - 1, HALO_TOP, 3, HALO_ROWS, lit ? SET_glow_lit : SET_glow_dark);
    kv_put_colour(column, LAMP_HEAD_ROW, lit ? SET_lamp_lit : SET_lamp_dark);
    kv_put_colour(column, LAMP_HEAD_ROW + 1, SET_lamp_lit);
    kv_fill_colour(column - 1, GROUND_ROW, 3, 1, lit ? SET_ground_lit : SET_ground);
}

void lamp_light(uint8_t lamp) {
    if (lamp_is_lit(lamp)) return;
    lit_mask |= 1 << lamp;
    ++lamps_lit;
    lamp_colour(lamp, true);
}

void lamp_snuff(uint8_t lamp) {
    if (!lamp_is_lit(lamp)) return;
    lit_mask &= ~(1 << lamp);
    --lamps_lit;
    lamp_colour(lamp, false);
}

void street_light_all(void) {
    uint8_t lamp;
    for (lamp = 0; lamp < LAMPS; ++lamp) lamp_light(lamp);
}

void street_draw(void) {
    uint8_t lamp, n;
    kv_clear_screen(' ', SET_text);
    /* The same stars every night, from the same seed. */
    kv_random_seed(0x5EED);
    for (n = 0; n < 24; ++n) {
        uint16_t r = kv_random();
        kv_put_tile(r % KV_COLUMNS, 3 + (r >> 8) % 16, TILE_star, SET_text);
    }
    kv_random_seed(kv_frame_count);
    kv_fill(0, GROUND_ROW, KV_COLUMNS, 3, TILE_ground, SET_ground);
    for (lamp = 0; lamp < LAMPS; ++lamp) {
        uint8_t column = lamp_column(lamp);
        kv_fill(column - 1, HALO_TOP, 3, HALO_ROWS, TILE_glow, SET_glow_dark);
        kv_put_tile(column, LAMP_HEAD_ROW, TILE_lamp, SET_lamp_dark);
        kv_fill(column, LAMP_HEAD_ROW + 1, 1, LAMP_BASE_ROW - LAMP_HEAD_ROW - 1, TILE_post, SET_lamp_lit);
        kv_put_tile(column, LAMP_BASE_ROW, TILE_base, SET_lamp_lit);
    }
    lit_mask = 0;
    lamps_lit = 0;
}
