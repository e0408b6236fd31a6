/* What the parts of the game share: the street's layout, the score, and
 * each part's calls. */
#ifndef LAMPLIGHTER_GAME_H
#define LAMPLIGHTER_GAME_H

#include <kelvoran.h>

#include "art.h"

/* The street: six lamps, their heads on one row, the pavement below. */
#define LAMPS          6
#define LAMP_HEAD_ROW  24
#define LAMP_BASE_ROW  30
#define GROUND_ROW     31
#define FIGURE_TOP     (8 * GROUND_ROW - KV_SPRITE_SIZE)

/* Sprite slots: the moths on top, then the lamplighter and the ladder. */
#define MOTH_SLOT      0
#define MOTHS          4
#define FIGURE_SLOT    4
#define LADDER_SLOT    5

enum { STATE_TITLE, STATE_PLAY, STATE_OVER };

extern uint8_t game_state;
extern uint16_t score;
extern uint16_t high_score;
extern uint8_t night_round;   /* 1 on; the wind rises each round */

/* main.c */
void add_score(uint8_t points);

/* street.c */
extern uint8_t lamps_lit;
void street_draw(void);
void street_light_all(void);
bool lamp_is_lit(uint8_t lamp);
void lamp_light(uint8_t lamp);
void lamp_snuff(uint8_t lamp);
uint8_t lamp_centre_x(uint8_t lamp);
/* The lamp whose post is within reach of x, or LAMPS. */
uint8_t lamp_at(int16_t x);

/* figure.c: the lamplighter */
void figure_start(void);
void figure_update(void);
extern int16_t figure_left;

/* moths.c */
void moths_start(void);
void moths_update(void);
/* Moths near the lamplighter fly off; how many. */
uint8_t moths_shoo(int16_t centre_x);
void moths_hide(void);
void moths_attract(void);

/* sounds.c: one call an event; sounds_update() once a frame. */
void sounds_update(void);
void sound_start(void);
void sound_light(void);
void sound_snuff(void);
void sound_shoo(void);
void sound_tick(void);
void sound_climb(void);
void sound_gust(void);
void sound_game_over(void);

/* hud.c: the top and bottom rows and the screens' texts */
void hud_draw_score(void);
void hud_draw_round(void);
void hud_draw_play(void);
void hud_draw_title(void);
void hud_blink_title(bool shown);
void hud_draw_game_over(void);

#endif
