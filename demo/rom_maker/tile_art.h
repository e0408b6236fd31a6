// The demo's tile ROM: the font (tiles 0 up to fontGlyphCount - 1), then solid,
// pattern and border tiles, and generated patterns in every tile left over.
#pragma once

#include <cstdint>

namespace demoroms {

constexpr int tileRomSize = 4096;

// Tile numbers the demo program draws with besides the font.
enum PatternTile : int {
    tileSolid1 = 64,         // every pixel value 1
    tileSolid2 = 65,         // every pixel value 2
    tileSolid3 = 66,         // every pixel value 3
    tileChecker = 67,        // 2 x 2 checks of values 1 and 2
    tileStripesH = 68,       // two-row stripes of values 3 and 0
    tileStripesV = 69,       // two-column stripes of values 3 and 0
    tileDiagonal = 70,       // diagonal bands of values 1, 2, 3, 0
    tileFrame = 71,          // a one-pixel frame of value 3 round value 0
    tileSwatch = 72,         // four 2-pixel columns of values 0, 1, 2, 3
    tileBrick = 73,          // bricks of value 2 with value 1 joints
    tileDots = 74,           // a value 3 dot every four pixels
    tileCornerTopLeft = 75,  // border pieces: a two-pixel line through the cell centre
    tileCornerTopRight = 76,
    tileCornerBottomLeft = 77,
    tileCornerBottomRight = 78,
    tileEdgeHorizontal = 79,
    tileEdgeVertical = 80,
    firstGeneratedTile = 81,
};

// Pixels (64 values 0..3, row by row) of tile t as the ROM holds it.
void drawTile(int tile, uint8_t* pixels);

// Fills the 4096-byte tile ROM image.
void buildTileRom(uint8_t* rom);

}  // namespace demoroms
