// The last-seconds clip's replay as bytes: what the program hands the copy of
// itself that rebuilds and writes the clip (through a private temporary file).
//
// Little-endian throughout:
//   8 bytes  "KLVLAST" and a zero
//   4        version (1)
//   4, 4, 4, 4  the ROM set's length, the state's, the number of frames, the lead
//   ...      the ROM set (bytes), the state, each frame's inputs (4 bytes each)
//   4        CRC-32 of everything before it
// Anything else, one byte short or over, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/last_seconds_clip.h"

namespace last_seconds {

constexpr uint32_t kReplayVersion = 1;
// Far beyond any real replay: a length past them is damage, not a big file.
constexpr size_t kMostRomSetBytes = 4096;
constexpr size_t kMostStateBytes = size_t{64} << 20;
constexpr size_t kMostFrames = size_t{1} << 20;

std::vector<uint8_t> packReplay(const LastSecondsClip::Replay& replay);
// False, with why, for bytes that are not a whole replay of this version.
bool unpackReplay(const uint8_t* data, size_t size, LastSecondsClip::Replay* replay, std::string* error);

}  // namespace last_seconds
