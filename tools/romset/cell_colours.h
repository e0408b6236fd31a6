// From the sheets' colours to the board's: the palette, the colour lookup and
// each cell's two-bit pixel values.
//
// With a colour table, every pixel's colour must be in the palette, a cell's
// colours must all lie in one of its sets, and a pixel's value is its colour's
// place (0..3) in the first set that holds them all.
//
// Without one the palette is the sheets' distinct colours in the order met,
// cell by cell (colour 0 the tile sheet's first pixel, the background; black
// when it is transparent or there is no tile sheet), and each cell's colours
// form its colour set: colour 0 at place 0, the others after it, in palette
// order. A cell shares the first set that already holds its colours, or fills
// one with places left, before it takes a new set. A sprite's colours besides
// colour 0 are at most three (place 0 is transparent); a tile of four colours
// none of which is colour 0 has a set of its own.
//
// Fully transparent pixels are value 0 in both.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "colours_file.h"
#include "png_sheet.h"

namespace romset_tool {

constexpr int maxTiles = 256;
constexpr int maxSprites = 64;

struct BoardColours {
    std::array<uint8_t, 32> paletteRom{};
    std::array<uint8_t, 256> lookupRom{};
    std::vector<uint8_t> tilePixels;    // 256 x 64 values, tiles past the sheet 0
    std::vector<uint8_t> spritePixels;  // 64 x 256 values
    std::vector<int> tileSets;          // the set of each cell of the tile sheet
    std::vector<int> spriteSets;
};

// Throws Refusal naming the sheet and the pixel or the cell.
BoardColours assignColours(const Sheet* tiles, const Sheet* sprites, const std::optional<ColourTable>& table,
                           const std::string& coloursPath);

}  // namespace romset_tool
