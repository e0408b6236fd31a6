// The demo's palette PROM (32 colours) and colour lookup PROM (32 colour sets
// of four palette indices). A palette byte holds red in bits 0..2, green in
// bits 3..5 and blue in bits 6..7.
#pragma once

#include <cstdint>

namespace demoroms {

constexpr int paletteRomSize = 32;
constexpr int colourLookupRomSize = 256;

// Palette indices, by name.
enum Colour : uint8_t {
    black, white, red, green, blue, yellow, cyan, magenta,
    orange, darkRed, darkGreen, darkBlue, darkGrey, lightGrey, pink, skyBlue,
    brown, purple, lime, teal, navy, gold, slate, olive,
    plum, forest, rust, mint, lavender, peach, steel, cream,
};

// Colour sets the demo program uses. For tiles value 0 is the background;
// for sprites an entry of 0 (black) is transparent.
enum ColourSet : uint8_t {
    setBlank = 0,        // all black
    setDigits = 1,       // white text, grey shadow: the frame-rate readout uses it
    setTitle = 2,        // yellow on a dark red shadow
    setCyan = 3,
    setGreen = 4,
    setRed = 5,
    setMagenta = 6,
    setDim = 7,          // dark grey text without a shadow: keys not held
    setBorder = 8,       // blues, for the border tiles
    setGold = 9,
    setShip = 16,        // sprite sets: entry 0 transparent
    setBallFirst = 17,   // four ball colours, 17..20
    setArrow = 21,
    setSwatchFirst = 24, // 24..31: set 24 + k holds palette colours 4k .. 4k + 3
};

void buildPaletteRom(uint8_t* rom);       // 32 bytes
void buildColourLookupRom(uint8_t* rom);  // 256 bytes

}  // namespace demoroms
