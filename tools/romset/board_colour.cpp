/*
 * Converts between palette bytes and 24-bit colours by the weights of the bits. The way back tries
 * every bit pattern of a channel, which is unambiguous because no two patterns give the same sum.
 * unshowableReason() repeats those searches to name the channels that failed.
 */
#include "board_colour.h"

#include <cstdio>

namespace romset_tool {
namespace {

int redGreenLevel(int bits) { return (bits & 1 ? 0x21 : 0) + (bits & 2 ? 0x47 : 0) + (bits & 4 ? 0x97 : 0); }
// Both bits together give 0xDE, so 0xFFFFFF has no palette byte; the brightest colour is 0xFFFFDE.
int blueLevel(int bits) { return (bits & 1 ? 0x47 : 0) + (bits & 2 ? 0x97 : 0); }

std::optional<int> redGreenBits(int level) {
    for (int bits = 0; bits < 8; ++bits) {
        if (redGreenLevel(bits) == level) return bits;
    }
    return std::nullopt;
}

std::optional<int> blueBits(int level) {
    for (int bits = 0; bits < 4; ++bits) {
        if (blueLevel(bits) == level) return bits;
    }
    return std::nullopt;
}

}  // namespace

uint8_t paletteByte(int red, int green, int blue) { return uint8_t((red & 7) | (green & 7) << 3 | (blue & 3) << 6); }

Rgb colourOfPaletteByte(uint8_t byte) {
    // Byte 0x07 has the three red bits set: 0x21 + 0x47 + 0x97 = 0xFF, giving 0xFF0000.
    return Rgb(redGreenLevel(byte & 7)) << 16 | Rgb(redGreenLevel(byte >> 3 & 7)) << 8 | Rgb(blueLevel(byte >> 6));
}

std::optional<uint8_t> paletteByteOf(Rgb colour) {
    const auto red = redGreenBits(int(colour >> 16 & 0xFF));
    const auto green = redGreenBits(int(colour >> 8 & 0xFF));
    const auto blue = blueBits(int(colour & 0xFF));
    if (!red || !green || !blue) return std::nullopt;
    return paletteByte(*red, *green, *blue);
}

std::string colourName(Rgb colour) {
    // Room for '#', six digits and the terminator; the mask below keeps it to six digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(colour & 0xFFFFFF));
    return text;
}

std::string unshowableReason(Rgb colour) {
    std::string channels;
    auto add = [&](const char* name, bool bad) {
        if (!bad) return;
        if (!channels.empty()) channels += ", ";
        channels += name;
    };
    add("red", !redGreenBits(int(colour >> 16 & 0xFF)));
    add("green", !redGreenBits(int(colour >> 8 & 0xFF)));
    add("blue", !blueBits(int(colour & 0xFF)));
    return "colour " + colourName(colour) + " is not one the board can show (" + channels +
           " off its levels; red and green are sums of 0x21, 0x47, 0x97, blue of 0x47, 0x97)";
}

}  // namespace romset_tool
