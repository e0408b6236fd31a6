// The demo's sound PROM: eight waveforms of 32 four-bit samples, one after
// the other. The board copies each sample into both nibbles of a byte, so
// every byte written here stays within 0..15.
#pragma once

#include <cstdint>

namespace demoroms {

constexpr int soundRomSize = 256;
constexpr int waveformSamples = 32;

enum Waveform : int {
    waveSine = 0,
    waveSquare = 1,
    waveSawUp = 2,
    waveTriangle = 3,
    wavePulse = 4,       // high for a quarter of the period
    waveSawDown = 5,
    waveOrgan = 6,       // fundamental plus its octave
    waveNoise = 7,       // one fixed pseudo-random period
};

void buildSoundRom(uint8_t* rom);  // 256 bytes

}  // namespace demoroms
