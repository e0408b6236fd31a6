/* The three voices: a note or frequency, a waveform, a volume. Voice v's
 * registers are 5 v above voice 0's; voices 1 and 2 have no lowest nibble. */
#include "kelvoran.h"

#define VOICE_REGISTER(base, voice) ((volatile uint8_t*)((base) + 5 * (voice)))

/* Octave 7, C to B: 32 h / 3 for a tone of h Hz; lower octaves halve it. */
static const uint16_t top_octave[12] = {
    22325, 23653, 25059, 26550, 28128, 29801, 31573, 33450, 35439, 37547, 39779, 42145,
};

uint16_t kv_note_frequency(uint8_t note) {
    uint8_t shift = 7;
    if (note >= KV_NOTES) return 0;
    while (note >= 12) {
        note -= 12;
        --shift;
    }
    return top_octave[note] >> shift;
}

void kv_sound_on(bool on) {
    KV_BYTE(KV_SOUND_ENABLE) = on;
}

void kv_voice_frequency(uint8_t voice, uint16_t frequency) {
    volatile uint8_t* nibble = VOICE_REGISTER(KV_VOICE0_FREQ + 1, voice);
    if (voice >= KV_VOICES) return;
    if (voice == 0) nibble[-1] = frequency & 0x0F;
    nibble[0] = (frequency >> 4) & 0x0F;
    nibble[1] = (frequency >> 8) & 0x0F;
    nibble[2] = frequency >> 12;
    nibble[3] = 0;
}

void kv_voice_note(uint8_t voice, uint8_t note) {
    kv_voice_frequency(voice, kv_note_frequency(note));
}

void kv_voice_waveform(uint8_t voice, uint8_t waveform) {
    if (voice < KV_VOICES) *VOICE_REGISTER(KV_VOICE0_WAVE, voice) = waveform & 7;
}

void kv_voice_volume(uint8_t voice, uint8_t volume) {
    if (voice < KV_VOICES) *VOICE_REGISTER(KV_VOICE0_VOLUME, voice) = volume & 0x0F;
}

void kv_voice_off(uint8_t voice) {
    kv_voice_frequency(voice, 0);
}

void kv_play(uint8_t voice, uint8_t note, uint8_t waveform, uint8_t volume) {
    kv_voice_waveform(voice, waveform);
    kv_voice_volume(voice, volume);
    kv_voice_note(voice, note);
}
