/* The library's calls at and past the screen's edges, and its numbers; the
 * test reads video memory, the registers and the results from memory. */
#include <kelvoran.h>

uint16_t randoms[8];
uint16_t notes[KV_NOTES];
uint8_t read_back[3];

void main(void) {
    uint8_t n;
    kv_clear_screen(0, 0);
    kv_put_number(0, 5, 65535, 3, 1);
    kv_put_number(0, 6, 7, 5, 2);
    kv_put_number(26, 7, 12345, 5, 3);
    kv_put_text(20, 8, "ABCDEFGHIJ", 4);
    kv_put_text(25, 35, "XYZW", 5);
    kv_put_text(1, 1, "TOP", 6);
    kv_put_tile(28, 9, 'Q', 6);
    kv_put_tile(0, 36, 'Q', 6);
    kv_put_text(0, 40, "OFF", 6);
    kv_fill(26, 30, 5, 8, '#', 7);
    kv_put_colour(3, 3, 9);
    kv_fill_colour(19, 8, 3, 29, 10);  /* over text, clipped at the bottom */
    kv_fill_colour(28, 0, 2, 2, 11);   /* off the screen: nothing */
    read_back[0] = kv_get_tile(21, 8);
    read_back[1] = kv_get_colour(3, 3);
    read_back[2] = kv_get_tile(40, 3);

    kv_sprite(2, 63, KV_FLIP_X | KV_FLIP_Y, 31, -16, 271);
    kv_sprite(3, 5, KV_FLIP_Y, 4, 0, 16);
    kv_sprite(4, 1, 0, 1, 10, 20);
    kv_sprite_hide(4);

    kv_play(1, KV_NOTE(KV_A, 4), 3, 15);
    kv_play(2, KV_NOTE(KV_C, 0), 7, 1);

    kv_random_seed(0);
    for (n = 0; n < 8; ++n) randoms[n] = kv_random();
    for (n = 0; n < KV_NOTES; ++n) notes[n] = kv_note_frequency(n);
    for (;;) kv_wait_frame();
}
