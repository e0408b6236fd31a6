/* A starting point: text, a sprite the joystick moves, a note on button 1.
 * A game loop does its frame's work, then waits for the next frame. */
#include <kelvoran.h>

#include "art.h"

#define SHIP_SLOT 0
#define BALL_SLOT 1

static int16_t ship_left = 104;
static int16_t ship_top = 200;
static uint16_t presses;

static void draw_presses(void) {
    kv_put_number(10, 35, presses, 3, SET_yellow_text);
}

void main(void) {
    uint8_t ball_left = 0;

    kv_clear_screen(' ', SET_text);
    kv_put_text(0, 0, "HELLO FROM C", SET_yellow_text);
    kv_put_text(3, 10, "MOVE WITH THE STICK", SET_text);
    kv_put_text(4, 12, "BUTTON 1 PLAYS A", SET_text);
    kv_fill(0, 33, KV_COLUMNS, 1, TILE_brick, SET_text);
    kv_put_text(1, 35, "PRESSES", SET_text);
    draw_presses();

    kv_sprite_image(SHIP_SLOT, SPRITE_ship, 0, SET_ship);
    kv_sprite_image(BALL_SLOT, SPRITE_ball, 0, SET_ball);
    kv_sound_on(true);

    for (;;) {
        if (kv_held(KV_LEFT) && ship_left > 0) --ship_left;
        if (kv_held(KV_RIGHT) && ship_left < 224 - KV_SPRITE_SIZE) ++ship_left;
        if (kv_held(KV_UP) && ship_top > 16) --ship_top;
        if (kv_held(KV_DOWN) && ship_top < 256 - KV_SPRITE_SIZE) ++ship_top;
        kv_sprite_move(SHIP_SLOT, ship_left, ship_top);

        if (kv_pressed(KV_BUTTON1)) {
            ++presses;
            draw_presses();
            kv_play(0, KV_NOTE(KV_A, 4), WAVE_square, 12);
        }
        if (kv_released(KV_BUTTON1)) kv_voice_off(0);

        /* The ball crosses the screen, a pixel a frame. */
        kv_sprite_move(BALL_SLOT, ball_left++ - KV_SPRITE_SIZE, 120);

        kv_wait_frame();
    }
}
