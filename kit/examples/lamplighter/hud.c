/* The texts: score and high score on the top rows, the round and the lamps
 * on the bottom rows, and the title's and game over's words. */
#include "game.h"

void hud_draw_score(void) {
    kv_put_number(1, 1, score, 5, SET_yellow_text);
    kv_put_number(22, 1, high_score, 5, SET_yellow_text);
}

void hud_draw_round(void) {
    kv_put_text(1, 35, "NIGHT", SET_text);
    kv_put_number(7, 35, night_round, 2, SET_green_text);
}

static void draw_top(void) {
    kv_put_text(1, 0, "SCORE", SET_text);
    kv_put_text(22, 0, "HIGH", SET_text);
    hud_draw_score();
}

void hud_draw_play(void) {
    draw_top();
    hud_draw_round();
    kv_put_text(12, 35, "1 SHOO 2 LIGHT", SET_text);
}

void hud_draw_title(void) {
    draw_top();
    kv_put_text(8, 6, "LAMPLIGHTER", SET_yellow_text);
    kv_put_text(4, 9, "KEEP THE STREET LIT", SET_text);
    kv_put_text(3, 11, "MOTHS PUT OUT THE LAMPS", SET_text);
    kv_put_text(2, 14, "STICK   WALK", SET_text);
    kv_put_text(2, 15, "BUTTON 2 CLIMB AND LIGHT", SET_text);
    kv_put_text(2, 16, "BUTTON 1 SHOO THE MOTHS", SET_text);
    kv_put_text(3, 18, "A LIT LAMP SCORES EACH", SET_text);
    kv_put_text(3, 19, "SECOND", SET_text);
}

void hud_blink_title(bool shown) {
    kv_put_text(5, 35, shown ? "BUTTON 3 TO START" : "                 ", SET_green_text);
}

void hud_draw_game_over(void) {
    kv_put_text(9, 10, "GAME OVER", SET_red_text);
    kv_put_text(4, 12, "THE STREET IS DARK", SET_text);
}
