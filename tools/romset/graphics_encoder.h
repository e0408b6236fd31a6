// Packs one-byte-per-pixel tile and sprite images into the board's graphics ROM
// bit layout: four two-bit pixels per byte, one column of four rows per byte.
#pragma once

#include <cstdint>

namespace romset_tool {

constexpr int tileBytes = 16;     // one 8 x 8 tile in the tile ROM
constexpr int spriteBytes = 64;   // one 16 x 16 sprite in the sprite ROM

// pixels: 64 values 0..3, row by row, row 0 at the top. Writes 16 bytes.
void encodeTile(const uint8_t* pixels, uint8_t* out);

// pixels: 256 values 0..3, row by row, row 0 at the top. Writes 64 bytes.
void encodeSprite(const uint8_t* pixels, uint8_t* out);

}  // namespace romset_tool
