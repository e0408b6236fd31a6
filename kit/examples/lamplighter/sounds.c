/* A sound for every event: short tunes of (note, frames) pairs, one voice
 * each kind, so a score tick does not cut off a lamp going out. */
#include "game.h"

/* Only the note byte of a pair is compared with this, so no note in a tune may have this value. */
#define END 0xFF

typedef struct {
    const uint8_t* next;      /* the tune's next pair, or 0: silent */
    uint8_t frames;           /* left on this note */
    uint8_t waveform;
    uint8_t volume;
} voice_t;

/* Static, so zeroed: each voice is silent until its first play(). */
static voice_t voices[KV_VOICES];

static const uint8_t start_tune[] = {KV_NOTE(KV_C, 5), 6, KV_NOTE(KV_E, 5), 6, KV_NOTE(KV_G, 5), 6,
                                     KV_NOTE(KV_C, 6), 12, END};
static const uint8_t light_tune[] = {KV_NOTE(KV_G, 5), 4, KV_NOTE(KV_B, 5), 4, KV_NOTE(KV_D, 6), 10, END};
static const uint8_t snuff_tune[] = {KV_NOTE(KV_A, 3), 5, KV_NOTE(KV_F, 3), 5, KV_NOTE(KV_D, 3), 10, END};
static const uint8_t game_over_tune[] = {KV_NOTE(KV_G, 4), 12, KV_NOTE(KV_E, 4), 12, KV_NOTE(KV_C, 4), 12,
                                         KV_NOTE(KV_G, 3), 30, END};
static const uint8_t gust_tune[] = {KV_NOTE(KV_C, 3), 4, KV_NOTE(KV_D, 3), 4, KV_NOTE(KV_E, 3), 4,
                                    KV_NOTE(KV_FS, 3), 4, KV_NOTE(KV_GS, 3), 4, KV_NOTE(KV_AS, 3), 8, END};
static const uint8_t tick_tune[] = {KV_NOTE(KV_E, 6), 2, END};
static const uint8_t shoo_tune[] = {KV_NOTE(KV_D, 4), 2, KV_NOTE(KV_A, 4), 2, KV_NOTE(KV_D, 5), 3, END};
static const uint8_t climb_tune[] = {KV_NOTE(KV_C, 4), 2, END};

/* Replaces whatever the voice was playing. Zero frames left makes the next sounds_update() start
   the first note at once. */
static void play(uint8_t voice, const uint8_t* tune, uint8_t waveform, uint8_t volume) {
    voice_t* v = &voices[voice];
    v->next = tune;
    v->frames = 0;
    v->waveform = waveform;
    v->volume = volume;
}

void sounds_update(void) {
    uint8_t n;
    for (n = 0; n < KV_VOICES; ++n) {
        voice_t* v = &voices[n];
        if (!v->next) continue;
        if (v->frames) {
            --v->frames;
            continue;
        }
        /* Tested before the length is read, since the end mark stands alone with no second byte. */
        if (v->next[0] == END) {
            v->next = 0;
            kv_voice_off(n);
            continue;
        }
        kv_play(n, v->next[0], v->waveform, v->volume);
        /* This frame counts as the first, so a length of 6 stores 5: five updates count down and
           the sixth plays the next pair. A length of 0 would wrap to 255. */
        v->frames = v->next[1] - 1;
        v->next += 2;
    }
}

void sound_start(void) { play(0, start_tune, WAVE_organ, 12); }
void sound_light(void) { play(0, light_tune, WAVE_sine, 12); }
void sound_snuff(void) { play(0, snuff_tune, WAVE_saw, 12); }
/* Shares voice 0 with the snuffing tune. When the last lamp goes out both are called before
   sounds_update(), and this later call wins. */
void sound_game_over(void) { play(0, game_over_tune, WAVE_organ, 13); }
/* A round ends on a second's tick, on the same voice; play_update() calls this after the tick, so
   the gust is heard. */
void sound_gust(void) { play(1, gust_tune, WAVE_buzz, 8); }
void sound_tick(void) { play(1, tick_tune, WAVE_triangle, 6); }
void sound_shoo(void) { play(2, shoo_tune, WAVE_pulse, 9); }
void sound_climb(void) { play(2, climb_tune, WAVE_square, 7); }
