/*
 * Fills the sound ROM in one pass over the sample index: each turn writes sample i of all eight
 * waveforms, each at its own multiple of waveformSamples. The fixed 16 and 31 in the shapes assume
 * 32 samples.
 */
#include "waveforms.h"

#include <cmath>

namespace demoroms {
namespace {

uint8_t toSample(double level) {  // level -1..1 to 0..15
    // Level 0 gives 7.5, which rounds up to 8.
    const long value = std::lround((level + 1.0) * 7.5);
    return uint8_t(value < 0 ? 0 : value > 15 ? 15 : value);
}

}  // namespace

void buildSoundRom(uint8_t* rom) {
    const double pi = std::acos(-1.0);
    // The seed must not be 0, or the register would stay 0 for good. Being fixed, it gives the
    // same noise in every build.
    uint16_t lfsr = 0xACE1;
    for (int i = 0; i < waveformSamples; ++i) {
        const double phase = double(i) / waveformSamples;
        const double angle = 2.0 * pi * phase;
        uint8_t* sample = rom + i;
        sample[waveSine * waveformSamples] = toSample(std::sin(angle));
        sample[waveSquare * waveformSamples] = i < 16 ? 15 : 0;
        sample[waveSawUp * waveformSamples] = uint8_t(i / 2);
        sample[waveTriangle * waveformSamples] = uint8_t(i < 16 ? i : 31 - i);
        sample[wavePulse * waveformSamples] = i < 8 ? 15 : 0;
        sample[waveSawDown * waveformSamples] = uint8_t(15 - i / 2);
        sample[waveOrgan * waveformSamples] = toSample(0.65 * std::sin(angle) + 0.35 * std::sin(2.0 * angle));
        // 16-bit Galois LFSR, taps 16, 14, 13, 11.
        lfsr = uint16_t((lfsr >> 1) ^ (-(lfsr & 1u) & 0xB400u));
        sample[waveNoise * waveformSamples] = uint8_t(lfsr & 15);
    }
}

}  // namespace demoroms
