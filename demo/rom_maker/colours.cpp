#include "colours.h"

#include <cstring>

namespace demoroms {
namespace {

// Channel levels a palette byte can express: red and green take 0..7 (bits
// worth 33, 71 and 151), blue takes 0..3 (bits worth 71 and 151).
constexpr uint8_t rgb(int red, int green, int blue) {
    return uint8_t((red & 7) | (green & 7) << 3 | (blue & 3) << 6);
}

constexpr uint8_t paletteBytes[paletteRomSize] = {
    rgb(0, 0, 0),  // black
    rgb(7, 7, 3),  // white
    rgb(7, 0, 0),  // red
    rgb(0, 7, 0),  // green
    rgb(0, 0, 3),  // blue
    rgb(7, 7, 0),  // yellow
    rgb(0, 7, 3),  // cyan
    rgb(7, 0, 3),  // magenta
    rgb(7, 2, 0),  // orange
    rgb(2, 0, 0),  // darkRed
    rgb(0, 2, 0),  // darkGreen
    rgb(0, 0, 1),  // darkBlue
    rgb(2, 2, 1),  // darkGrey
    rgb(4, 4, 2),  // lightGrey
    rgb(7, 4, 2),  // pink
    rgb(2, 4, 3),  // skyBlue
    rgb(4, 2, 0),  // brown
    rgb(4, 0, 3),  // purple
    rgb(4, 7, 0),  // lime
    rgb(0, 4, 2),  // teal
    rgb(0, 0, 2),  // navy
    rgb(7, 6, 0),  // gold
    rgb(3, 3, 2),  // slate
    rgb(4, 4, 0),  // olive
    rgb(4, 2, 2),  // plum
    rgb(1, 4, 0),  // forest
    rgb(6, 2, 0),  // rust
    rgb(3, 7, 2),  // mint
    rgb(5, 4, 3),  // lavender
    rgb(7, 5, 1),  // peach
    rgb(3, 4, 3),  // steel
    rgb(7, 7, 1),  // cream
};

struct SetEntry {
    ColourSet set;
    uint8_t colours[4];
};

constexpr SetEntry namedSets[] = {
    {setBlank, {black, black, black, black}},
    {setDigits, {black, darkGrey, lightGrey, white}},
    {setTitle, {black, darkRed, orange, yellow}},
    {setCyan, {black, darkBlue, skyBlue, cyan}},
    {setGreen, {black, darkGreen, lime, green}},
    {setRed, {black, darkRed, pink, red}},
    {setMagenta, {black, navy, purple, magenta}},
    {setDim, {black, black, darkGrey, darkGrey}},
    {setBorder, {black, darkBlue, blue, skyBlue}},
    {setGold, {black, brown, orange, gold}},
    {setShip, {black, white, red, cyan}},
    {ColourSet(setBallFirst + 0), {black, darkRed, orange, cream}},
    {ColourSet(setBallFirst + 1), {black, forest, green, cream}},
    {ColourSet(setBallFirst + 2), {black, navy, magenta, cream}},
    {ColourSet(setBallFirst + 3), {black, teal, cyan, cream}},
    {setArrow, {black, pink, red, yellow}},
};

}  // namespace

void buildPaletteRom(uint8_t* rom) {
    std::memcpy(rom, paletteBytes, paletteRomSize);
}

void buildColourLookupRom(uint8_t* rom) {
    // Sets 0..31 use entries 0..127; the upper half of the PROM is never reached.
    std::memset(rom, 0, colourLookupRomSize);
    for (const SetEntry& entry : namedSets) {
        std::memcpy(rom + 4 * entry.set, entry.colours, 4);
    }
    for (int k = 0; k < 8; ++k) {
        for (int v = 0; v < 4; ++v) rom[4 * (setSwatchFirst + k) + v] = uint8_t(4 * k + v);
    }
}

}  // namespace demoroms
