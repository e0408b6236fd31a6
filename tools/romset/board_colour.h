// The colours the board can show. A palette byte holds red in bits 0..2,
// green in bits 3..5 and blue in bits 6..7; each bit adds its weight to its
// channel: 0x21, 0x47, 0x97 for red and green, 0x47, 0x97 for blue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace romset_tool {

// 0xRRGGBB.
using Rgb = uint32_t;

uint8_t paletteByte(int red, int green, int blue);  // levels 0..7, 0..7, 0..3
Rgb colourOfPaletteByte(uint8_t byte);

// The palette byte that shows exactly this colour, or nothing.
std::optional<uint8_t> paletteByteOf(Rgb colour);

// "#RRGGBB".
std::string colourName(Rgb colour);

// Why a colour is not one the board shows, for a refusal.
std::string unshowableReason(Rgb colour);

}  // namespace romset_tool
