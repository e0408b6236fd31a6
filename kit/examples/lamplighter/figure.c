/* The lamplighter: walks the pavement, climbs a ladder at a dark lamp to
 * light it, and waves the moths away. */
#include "game.h"

#define CLIMB_FRAMES   32     /* up the ladder, a pixel a frame */
#define SHOO_FRAMES    20     /* between two waves of the arms */
#define LEFT_MOST      0
#define RIGHT_MOST     (8 * KV_COLUMNS - KV_SPRITE_SIZE)

int16_t figure_left;
static uint8_t climb;        /* frames still to climb; 0 on the ground */
static uint8_t climb_lamp;
static uint8_t shoo_wait;
static uint8_t step;
static uint8_t facing;

void figure_start(void) {
    figure_left = 8 * 13;
    climb = 0;
    shoo_wait = 0;
    facing = 0;
    kv_sprite(FIGURE_SLOT, SPRITE_walker_a, 0, SET_figure, figure_left, FIGURE_TOP);
    kv_sprite_hide(LADDER_SLOT);
}

static void climb_update(void) {
    int16_t top = FIGURE_TOP - (CLIMB_FRAMES - climb);
    --climb;
    kv_sprite(FIGURE_SLOT, SPRITE_climber, 0, SET_figure, figure_left, top);
    if ((climb & 7) == 0) sound_climb();
    if (climb == 0) {
        lamp_light(climb_lamp);
        add_score(10);
        sound_light();
        kv_sprite_hide(LADDER_SLOT);
    }
}

void figure_update(void) {
    uint8_t image = SPRITE_walker_a;
    if (shoo_wait) --shoo_wait;
    if (climb) {
        climb_update();
        return;
    }
    if (kv_held(KV_LEFT) && figure_left > LEFT_MOST) {
        --figure_left;
        facing = KV_FLIP_X;
        ++step;
    } else if (kv_held(KV_RIGHT) && figure_left < RIGHT_MOST) {
        ++figure_left;
        facing = 0;
        ++step;
    }
    if (step & 8) image = SPRITE_walker_b;

    if (kv_pressed(KV_BUTTON2)) {
        uint8_t lamp = lamp_at(figure_left + KV_SPRITE_SIZE / 2);
        if (lamp < LAMPS && !lamp_is_lit(lamp)) {
            climb = CLIMB_FRAMES;
            climb_lamp = lamp;
            figure_left = lamp_centre_x(lamp) - KV_SPRITE_SIZE / 2;
            kv_sprite(LADDER_SLOT, SPRITE_ladder, 0, SET_lamp_lit, figure_left, FIGURE_TOP - 16);
            sound_climb();
        }
    }
    if (kv_pressed(KV_BUTTON1) && shoo_wait == 0) {
        uint8_t shooed = moths_shoo(figure_left + KV_SPRITE_SIZE / 2);
        shoo_wait = SHOO_FRAMES;
        sound_shoo();
        if (shooed) add_score(5 * shooed);
        image = SPRITE_climber;   /* arms up */
    }
    kv_sprite(FIGURE_SLOT, image, facing, SET_figure, figure_left, FIGURE_TOP);
}
