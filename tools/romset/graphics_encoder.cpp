#include "graphics_encoder.h"

#include <cstring>

namespace romset_tool {
namespace {

// Row r of a group of four lives in bit pair (7 - r%4, 3 - r%4) of a byte.
void putPixel(uint8_t& byte, int row, uint8_t value) {
    const int high = 7 - (row & 3);
    const int low = 3 - (row & 3);
    if (value & 2) byte |= uint8_t(1u << high);
    if (value & 1) byte |= uint8_t(1u << low);
}

}  // namespace

void encodeTile(const uint8_t* pixels, uint8_t* out) {
    std::memset(out, 0, tileBytes);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Top half in bytes 8..15, bottom half in 0..7, column 0 the highest byte.
            const int byte = (r < 4 ? 15 : 7) - c;
            putPixel(out[byte], r, pixels[8 * r + c] & 3);
        }
    }
}

void encodeSprite(const uint8_t* pixels, uint8_t* out) {
    std::memset(out, 0, spriteBytes);
    // Blocks of eight bytes per row group, in the order bottom, top, second, third.
    static constexpr int groupBase[4] = {8, 16, 24, 0};
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            // Right half (columns 8..15) in bytes 0..31, left half in 32..63.
            const int byte = groupBase[r / 4] + (c >= 8 ? 15 - c : 39 - c);
            putPixel(out[byte], r, pixels[16 * r + c] & 3);
        }
    }
}

}  // namespace romset_tool
