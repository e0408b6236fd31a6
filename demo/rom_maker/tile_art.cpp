/*
 * Works out non-font tiles pixel by pixel from tile number, row and column. The ROM build draws
 * each tile into a 64-value buffer, then encodes that into the tile's slot. Font glyphs come
 * first, then the fixed patterns, with border pieces as their fallback, and formula-made rings for
 * the rest.
 */
#include "tile_art.h"

#include <cstring>

#include "font.h"
#include "graphics_encoder.h"

namespace demoroms {
namespace {

// Border lines run along rows or columns 3 and 4 (value 3 outside, 2 inside).
uint8_t borderPixel(int tile, int r, int c) {
    const bool onRow = r == 3 || r == 4;
    const bool onColumn = c == 3 || c == 4;
    bool on = false;
    switch (tile) {
        // A corner is named for its place in the box, so this one's arms run right and down; both
        // include the 2 x 2 centre, where they join.
        case tileCornerTopLeft: on = (onRow && c >= 3) || (onColumn && r >= 3); break;
        case tileCornerTopRight: on = (onRow && c <= 4) || (onColumn && r >= 3); break;
        case tileCornerBottomLeft: on = (onRow && c >= 3) || (onColumn && r <= 4); break;
        case tileCornerBottomRight: on = (onRow && c <= 4) || (onColumn && r <= 4); break;
        case tileEdgeHorizontal: on = onRow; break;
        case tileEdgeVertical: on = onColumn; break;
        default: break;
    }
    if (!on) return 0;
    return (r == 3 || c == 3) ? 3 : 2;
}

uint8_t patternPixel(int tile, int r, int c) {
    switch (tile) {
        case tileSolid1: return 1;
        case tileSolid2: return 2;
        case tileSolid3: return 3;
        case tileChecker: return ((r / 2 + c / 2) & 1) ? 2 : 1;
        case tileStripesH: return (r / 2) & 1 ? 0 : 3;
        case tileStripesV: return (c / 2) & 1 ? 0 : 3;
        // Eight pixels on, the sum grows by 4, which the mask drops, so bands continue across
        // neighbouring tiles.
        case tileDiagonal: return uint8_t(((r + c) / 2 + 1) & 3);
        case tileFrame: return (r == 0 || r == 7 || c == 0 || c == 7) ? 3 : 0;
        case tileSwatch: return uint8_t(c / 2);
        case tileBrick: {
            // The lower course shifts by half a brick: its upright joint falls in column 4, not 0.
            const int offset = (r / 4) & 1 ? 4 : 0;
            return (r % 4 == 3 || (c + offset) % 8 == 0) ? 1 : 2;
        }
        case tileDots: return (r % 4 == 1 && c % 4 == 1) ? 3 : 0;
        default: return borderPixel(tile, r, c);
    }
}

// Tiles nobody draws on purpose still hold something recognisable: rings and
// bands whose shape follows the tile number, never a blank.
uint8_t generatedPixel(int tile, int r, int c) {
    // Doubling keeps the centre, between pixels 3 and 4, in whole numbers.
    const int dr = 2 * r - 7;
    const int dc = 2 * c - 7;
    const int distance = (dr * dr + dc * dc) / 8;
    // The shift binds before the mask. Tile 81 at row 3, column 4: distance 0, 81 ^ (20 & 7) = 85,
    // 85 % 3 + 1 = 2.
    return uint8_t(((distance + tile) ^ (tile >> 2 & (r + c))) % 3 + 1);
}

}  // namespace

void drawTile(int tile, uint8_t* pixels) {
    if (tile < fontGlyphCount) {
        drawGlyph(tile, pixels);
        return;
    }
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            pixels[8 * r + c] = (tile >= tileSolid1 && tile < firstGeneratedTile)
                                    ? patternPixel(tile, r, c)
                                    : generatedPixel(tile, r, c);
        }
    }
}

void buildTileRom(uint8_t* rom) {
    uint8_t pixels[64];
    for (int tile = 0; tile < 256; ++tile) {
        drawTile(tile, pixels);
        romset_tool::encodeTile(pixels, rom + romset_tool::tileBytes * tile);
    }
}

}  // namespace demoroms
