// Writes captured sound as a WAV file: mono, 16-bit signed PCM, little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `samples` at `sampleRate` to `path` (replacing it). On failure
// returns false and, when `error` is given, says why.
bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, uint32_t sampleRate,
                  std::string* error);
