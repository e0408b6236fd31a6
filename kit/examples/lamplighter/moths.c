/* The moths: each flutters down towards a lit lamp, blown by the night's
 * wind, and snuffs it; a shooed one flies up off the screen and comes back
 * later. More of them, and faster, as the rounds go on. */
#include "game.h"

enum { MOTH_WAITING, MOTH_DIVING, MOTH_FLEEING };

#define TOP            16
#define SHOO_REACH     32     /* pixels either side of the lamplighter */
#define SHOO_HEIGHT    112    /* a moth lower than this can be shooed */

typedef struct {
    uint8_t state;
    uint8_t lamp;             /* its target */
    uint8_t wait;             /* frames before it comes */
    int16_t x;                /* left edge, in pixels */
    uint16_t y;               /* top edge << 8 */
} moth_t;

static moth_t moths[MOTHS];
static uint8_t flap;

static uint8_t moths_now(void) {
    return night_round >= MOTHS ? MOTHS : night_round + 1;
}

/* Falling speed, 1/256 pixel a frame: a lamp about 8 s away in round 1. */
static uint16_t fall_speed(void) {
    uint8_t r = night_round > 12 ? 12 : night_round;
    return 0x50 + 0x18 * (r - 1);
}

static bool pick_lamp(moth_t* m) {
    uint8_t lamp = kv_random() % LAMPS, n;
    for (n = 0; n < LAMPS; ++n) {
        if (lamp_is_lit(lamp)) {
            m->lamp = lamp;
            return true;
        }
        if (++lamp == LAMPS) lamp = 0;
    }
    return false;
}

static void moth_rest(moth_t* m, uint8_t slot) {
    m->state = MOTH_WAITING;
    m->wait = 30 + kv_random() % 90;
    kv_sprite_hide(slot);
}

void moths_start(void) {
    uint8_t n;
    for (n = 0; n < MOTHS; ++n) moth_rest(&moths[n], MOTH_SLOT + n);
}

void moths_hide(void) {
    uint8_t n;
    for (n = 0; n < MOTHS; ++n) kv_sprite_hide(MOTH_SLOT + n);
}

static void moth_dive(moth_t* m, uint8_t slot) {
    int16_t target = lamp_centre_x(m->lamp) - KV_SPRITE_SIZE / 2;
    uint8_t wind = night_round > 6 ? 3 : night_round / 2;
    if (!lamp_is_lit(m->lamp) && !pick_lamp(m)) {
        moth_rest(m, slot);
        return;
    }
    m->y += fall_speed();
    /* Steer for the lamp, the wind pushing from the left in gusts, and a
     * flutter each side. */
    if ((flap & 3) == 0) {
        if (m->x < target) ++m->x;
        else if (m->x > target) --m->x;
    }
    if (wind && (kv_frame_count & 0x40) && (flap & 7) < wind && m->x < 8 * KV_COLUMNS - KV_SPRITE_SIZE) ++m->x;
    if ((m->y >> 8) >= 8 * LAMP_HEAD_ROW - 10 && m->x - target < 6 && target - m->x < 6) {
        lamp_snuff(m->lamp);
        sound_snuff();
        m->state = MOTH_FLEEING;
    }
}

void moths_update(void) {
    uint8_t n;
    ++flap;
    for (n = 0; n < MOTHS; ++n) {
        moth_t* m = &moths[n];
        uint8_t slot = MOTH_SLOT + n;
        switch (m->state) {
        case MOTH_WAITING:
            if (n >= moths_now() || --m->wait) continue;
            if (!pick_lamp(m)) {
                m->wait = 60;
                continue;
            }
            m->state = MOTH_DIVING;
            m->x = kv_random() % (8 * KV_COLUMNS - KV_SPRITE_SIZE);
            m->y = TOP << 8;
            break;
        case MOTH_DIVING:
            moth_dive(m, slot);
            break;
        default:
            m->y -= 0x200;
            if ((m->y >> 8) < TOP + 2 || (m->y >> 8) > 8 * GROUND_ROW) {
                moth_rest(m, slot);
                continue;
            }
            break;
        }
        kv_sprite(slot, ((flap + 4 * n) & 8) ? SPRITE_moth_b : SPRITE_moth_a, 0, SET_moth, m->x, m->y >> 8);
    }
}

/* On the title: one moth drifts across the sky and round again, bobbing. */
void moths_attract(void) {
    uint8_t t = (uint8_t)kv_frame_count;
    int16_t bob = (t & 0x20) ? 0x1F - (t & 0x1F) : (t & 0x1F);
    ++flap;
    kv_sprite(MOTH_SLOT, (flap & 8) ? SPRITE_moth_b : SPRITE_moth_a, 0, SET_moth,
              (int16_t)(kv_frame_count % 256) - KV_SPRITE_SIZE, 150 + bob);
}

uint8_t moths_shoo(int16_t centre_x) {
    uint8_t n, shooed = 0;
    for (n = 0; n < MOTHS; ++n) {
        moth_t* m = &moths[n];
        int16_t d = m->x + KV_SPRITE_SIZE / 2 - centre_x;
        if (m->state == MOTH_DIVING && (m->y >> 8) >= SHOO_HEIGHT && d > -SHOO_REACH && d < SHOO_REACH) {
            m->state = MOTH_FLEEING;
            ++shooed;
        }
    }
    return shooed;
}
