// The sound PROM's eight waveforms of 32 four-bit samples, from a text file
// of lines 'NAME SAMPLES' (32 hex digits, 0..F, one period). Fewer than eight
// leave the rest silent (a flat line at the middle level); without a file the
// tool uses a default set of sine, square, saw up, triangle, pulse, saw down,
// organ and noise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace romset_tool {

constexpr int waveformCount = 8;
constexpr int waveformSamples = 32;

struct Waveforms {
    std::vector<std::string> names;  // one for each given waveform
    std::vector<uint8_t> rom;        // 256 bytes, each 0..15
};

Waveforms defaultWaveforms();

// Throws Refusal naming the line: not 32 hex digits, a name used twice, a ninth waveform.
Waveforms readWaveformsFile(const std::string& path);
Waveforms parseWaveforms(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace romset_tool
