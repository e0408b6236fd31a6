/* The board as a C program sees it, and the kit's library.
 *
 * The Z80 runs at 3.072 MHz: 51,200 cycles a frame, 60 frames a second.
 * The screen is 28 columns by 36 rows of 8 x 8 cells, portrait, 224 x 288
 * pixels; column 0 is on the left, row 0 at the top. Eight 16 x 16 sprites
 * are drawn over the cells, slot 0 on top; they never cover rows 0, 1, 34
 * and 35. Three voices play 32-sample waveforms.
 */
#ifndef KELVORAN_H
#define KELVORAN_H

#include <stdint.h>
#include <stdbool.h>

/* ---- Memory map ---- */
#define KV_ROM               0x0000  /* 16 KB program ROM */
#define KV_ROM_SIZE          0x4000
#define KV_TILE_CODES        0x4000  /* 1024 cells: tile code */
#define KV_TILE_COLOURS      0x4400  /* 1024 cells: colour set (0-31) */
#define KV_COLOUR_OFFSET     0x0400  /* from a cell's tile code to its colour set */
#define KV_WORK_RAM          0x4800  /* work RAM, up to the sprite slots */
#define KV_WORK_RAM_END      0x4FF0  /* the stack starts here and grows down */
#define KV_SPRITE_CODES      0x4FF0  /* two bytes a slot: image << 2 | flips, colour set */
#define KV_INPUT0            0x5000  /* read: inputs, active low; write: arms the frame interrupt */
#define KV_SOUND_ENABLE      0x5001  /* nonzero: sound on */
#define KV_INPUT1            0x5040  /* read: inputs, active low */
#define KV_SPRITE_COORDS     0x5060  /* two bytes a slot: 239 - left, 271 - top */
#define KV_VIDEO_MIRROR      0xC000  /* a second window onto the video memory */
#define KV_VECTOR_PORT       0x00    /* out: the interrupt vector byte (interrupt mode 2) */

#define KV_FRAME_CYCLES      51200u
#define KV_FRAMES_PER_SECOND 60

/* ---- Input bits, active low, as the board reads them ---- */
#define KV_INPUT0_UP         0x01
#define KV_INPUT0_LEFT       0x02
#define KV_INPUT0_RIGHT      0x04
#define KV_INPUT0_DOWN       0x08
#define KV_INPUT0_BUTTON3    0x20
#define KV_INPUT1_BUTTON1    0x20
#define KV_INPUT1_BUTTON2    0x40

/* The library's key mask (kv_held, kv_pressed, kv_released): 1 = down. */
#define KV_UP                0x01
#define KV_LEFT              0x02
#define KV_RIGHT             0x04
#define KV_DOWN              0x08
#define KV_BUTTON1           0x10
#define KV_BUTTON2           0x20
#define KV_BUTTON3           0x40

/* ---- Sprites ---- */
#define KV_SPRITES           8
#define KV_SPRITE_SIZE       16
#define KV_FLIP_Y            0x01    /* rows upside down */
#define KV_FLIP_X            0x02    /* each row mirrored */
/* A sprite's top edge is 16 to 271 (271 - the coordinate byte); one at 0..15
 * wraps to the bottom. Its left edge is -16 to 239. */
#define KV_SPRITE_TOP_MIN    16
#define KV_SPRITE_HIDDEN_X   239     /* a left edge that draws nothing */

/* ---- Sound: one nibble a register ---- */
#define KV_VOICES            3
#define KV_VOICE0_WAVE       0x5045  /* waveform of voice v at 0x5045 + 5v (0-7) */
#define KV_VOICE1_WAVE       0x504A
#define KV_VOICE2_WAVE       0x504F
#define KV_VOICE0_FREQ       0x5050  /* five nibbles, the lowest first: bits 0-19 */
#define KV_VOICE0_VOLUME     0x5055
#define KV_VOICE1_FREQ       0x5056  /* four nibbles: bits 4-19 (bits 0-3 are 0) */
#define KV_VOICE1_VOLUME     0x505A
#define KV_VOICE2_FREQ       0x505B
#define KV_VOICE2_VOLUME     0x505F
#define KV_WAVEFORMS         8
#define KV_VOLUME_MAX        15      /* 0 is silent */
/* A frequency value f plays 3 f samples a second, 32 to a period: a tone of
 * h Hz is f = 32 h / 3. */

/* ---- The screen ---- */
#define KV_COLUMNS           28
#define KV_ROWS              36
#define KV_MAIN_TOP          2       /* rows 2-33: the main area, stored column by column */
#define KV_MAIN_BOTTOM       33
#define KV_CELLS             1024
#define KV_COLOUR_SETS       32

/* The cell (0-1023) that holds column (0-27), row (0-35). Rows 2-33 are
 * stored column by column from the right, rows 0, 1 and 34, 35 row by row
 * from the right. */
#define KV_CELL(column, row) \
    ((row) < 2 ? 960 + 32 * (row) + 30 - (column) \
   : (row) >= 34 ? 32 * ((row) - 34) + 30 - (column) \
   : 32 * (29 - (column)) + (row) - 2)

#define KV_BYTE(address)     (*(volatile uint8_t*)(address))

/* ---- Frames ---- */
/* Frames since power-on, counted by the frame interrupt. */
extern volatile uint16_t kv_frame_count;
/* Waits for the next frame interrupt, then reads the keys. Call it once a
 * frame, at the end of the game loop. */
void kv_wait_frame(void);
/* Waits n frames (keys read after the last). */
void kv_wait_frames(uint8_t n);

/* ---- Keys, as read by the last kv_wait_frame() or kv_read_keys() ---- */
extern uint8_t kv_keys_held;      /* down now */
extern uint8_t kv_keys_pressed;   /* down now, up the time before */
extern uint8_t kv_keys_released;  /* up now, down the time before */
void kv_read_keys(void);
#define kv_held(keys)        ((kv_keys_held & (keys)) != 0)
#define kv_pressed(keys)     ((kv_keys_pressed & (keys)) != 0)
#define kv_released(keys)    ((kv_keys_released & (keys)) != 0)

/* ---- Tiles and text ---- */
/* Text is drawn with tile code = character code: the tile sheet holds the
 * font at those places. */
void kv_put_tile(uint8_t column, uint8_t row, uint8_t tile, uint8_t set);
uint8_t kv_get_tile(uint8_t column, uint8_t row);
void kv_put_colour(uint8_t column, uint8_t row, uint8_t set);
uint8_t kv_get_colour(uint8_t column, uint8_t row);
/* Writes left to right; stops at the end of the text or the row. */
void kv_put_text(uint8_t column, uint8_t row, const char* text, uint8_t set);
/* value in `digits` places, right-aligned, leading zeros shown (digits 1-5). */
void kv_put_number(uint8_t column, uint8_t row, uint16_t value, uint8_t digits, uint8_t set);
/* A rectangle of one tile and colour set, clipped at the screen's edges. */
void kv_fill(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t tile, uint8_t set);
/* The same rectangle's colour sets only; its tiles stay as they are. */
void kv_fill_colour(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t set);
/* Every cell, the sixteen off-screen ones included. */
void kv_clear_screen(uint8_t tile, uint8_t set);

/* ---- Sprites ---- */
/* image 0-63, flips KV_FLIP_X | KV_FLIP_Y, colour set 0-31. */
void kv_sprite_image(uint8_t slot, uint8_t image, uint8_t flips, uint8_t set);
/* Top-left pixel on the screen: left -16..239, top 16..271. */
void kv_sprite_move(uint8_t slot, int16_t left, int16_t top);
void kv_sprite(uint8_t slot, uint8_t image, uint8_t flips, uint8_t set, int16_t left, int16_t top);
void kv_sprite_hide(uint8_t slot);
void kv_sprites_hide(void);

/* ---- Sound ---- */
/* Notes: 12 a octave, KV_NOTE(KV_A, 4) is 440 Hz; octaves 0 to 7. */
enum { KV_C, KV_CS, KV_D, KV_DS, KV_E, KV_F, KV_FS, KV_G, KV_GS, KV_A, KV_AS, KV_B };
#define KV_NOTE(name, octave) ((uint8_t)(12 * (octave) + (name)))
#define KV_NOTES             96
void kv_sound_on(bool on);
/* Plays note on voice (0-2) with waveform (0-7) and volume (1-15). */
void kv_play(uint8_t voice, uint8_t note, uint8_t waveform, uint8_t volume);
void kv_voice_note(uint8_t voice, uint8_t note);
/* The raw frequency value, 16 bits (voices 1 and 2 drop the lowest nibble). */
void kv_voice_frequency(uint8_t voice, uint16_t frequency);
void kv_voice_waveform(uint8_t voice, uint8_t waveform);
void kv_voice_volume(uint8_t voice, uint8_t volume);
/* Frequency 0: the voice stops. */
void kv_voice_off(uint8_t voice);
uint16_t kv_note_frequency(uint8_t note);

/* ---- Random numbers ---- */
/* 16-bit xorshift: the same sequence every run unless seeded, for example
 * with kv_frame_count when the player first presses a key. */
uint16_t kv_random(void);
void kv_random_seed(uint16_t seed);  /* 0 is taken as 1 */

/* ---- Debugging ---- */
/* Instructions that change nothing on the board, which kelvoran's debugger
 * looks for. KV_BREAK() is an ld b,b: with `softbreak on` the debugger stops
 * there. KV_MESSAGE("text") is an ld d,d and a jr over the zero-ended text:
 * the debugger shows the text (on stderr, in the F9 view's console) each
 * time it runs. The text is plain: up to 126 characters, no quotes or
 * backslashes; up to 100 messages a C file (their labels are numbered). */
#define KV_BREAK() __asm__("ld b, b")
#define KV_MESSAGE(text) KV_MESSAGE_AT_(text, __COUNTER__)
#define KV_MESSAGE_AT_(text, n) KV_MESSAGE_LABEL_(text, n)
/* (sdcc cannot size the text and the label when it chooses its jumps, and
 * says so unless told that it need not.) */
#define KV_MESSAGE_LABEL_(text, n) _Pragma("disable_warning 218") \
    __asm__("ld d, d\n\tjr " #n "$\n\t.ascii " #text "\n\t.db 0\n" #n "$:")

#endif
