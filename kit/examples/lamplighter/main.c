/* Lamplighter: the screens in turn (title, the night's play, game over),
 * the score and the high score, kept while the board is on. */
#include "game.h"

uint8_t game_state;
uint16_t score;
uint16_t high_score;
uint8_t night_round;

/* A round lasts 20 seconds; each lit lamp scores a point a second. */
#define ROUND_FRAMES   (20 * KV_FRAMES_PER_SECOND)
#define OVER_FRAMES    (4 * KV_FRAMES_PER_SECOND)

static uint16_t round_timer;
static uint8_t second_timer;
static uint16_t over_timer;
static bool seeded;

void add_score(uint8_t points) {
    score += points;
    if (score > high_score) high_score = score;
    hud_draw_score();
}

static void title_enter(void) {
    game_state = STATE_TITLE;
    kv_sprites_hide();
    street_draw();
    street_light_all();
    hud_draw_title();
}

static void play_enter(void) {
    if (!seeded) {
        kv_random_seed(kv_frame_count);
        seeded = true;
    }
    game_state = STATE_PLAY;
    score = 0;
    night_round = 1;
    round_timer = ROUND_FRAMES;
    second_timer = KV_FRAMES_PER_SECOND;
    street_draw();
    street_light_all();
    hud_draw_play();
    figure_start();
    moths_start();
    sound_start();
}

static void play_update(void) {
    figure_update();
    moths_update();
    if (--second_timer == 0) {
        second_timer = KV_FRAMES_PER_SECOND;
        if (lamps_lit) {
            add_score(lamps_lit);
            sound_tick();
        }
    }
    if (--round_timer == 0) {
        round_timer = ROUND_FRAMES;
        if (night_round < 99) ++night_round;
        hud_draw_round();
        sound_gust();
    }
    if (lamps_lit == 0) {
        game_state = STATE_OVER;
        over_timer = OVER_FRAMES;
        moths_hide();
        kv_sprite_hide(LADDER_SLOT);
        hud_draw_game_over();
        sound_game_over();
    }
}

void main(void) {
    uint8_t blink = 0;
    kv_sound_on(true);
    title_enter();
    for (;;) {
        switch (game_state) {
        case STATE_TITLE:
            hud_blink_title((++blink & 0x20) == 0);
            moths_attract();
            if (kv_pressed(KV_BUTTON3)) play_enter();
            break;
        case STATE_PLAY:
            play_update();
            break;
        default:
            /* After a moment button 3 plays again; else back to the title. */
            --over_timer;
            if (over_timer == 0) title_enter();
            else if (over_timer < OVER_FRAMES - KV_FRAMES_PER_SECOND && kv_pressed(KV_BUTTON3)) play_enter();
            break;
        }
        sounds_update();
        kv_wait_frame();
    }
}
