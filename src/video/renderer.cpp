#include "video/renderer.h"

#include <array>

#include "board/board.h"

namespace {

constexpr int kCellCount = 1024;
constexpr int kTileSize = 8;
constexpr int kSpriteSize = 16;
constexpr uint32_t kTileCodes = 0x4000;   // cell i: tile code
constexpr uint32_t kColorCodes = 0x4400;  // cell i: colour code
constexpr int kSpriteBottom = 272;        // sprites never reach the two bottom rows of cells

// Where cell i goes on the screen, as the byte offset of its top-left pixel in
// the 640-byte-per-row surface, or -1 for the sixteen cells with no place.
// Rows 2..29 form the rotated main area; rows 30, 31, 0 and 1 are the two bands
// above and below it, laid out right to left.
constexpr int cellX(int cell) {
    const int row = cell / 32;
    const int col = cell % 32;
    return (row >= 2 && row <= 29) ? 8 * (29 - row) : 240 - 8 * col;
}

constexpr int cellY(int cell) {
    const int row = cell / 32;
    const int col = cell % 32;
    switch (row) {
        case 30: return 0;
        case 31: return 8;
        case 0: return 272;
        case 1: return 280;
        default: return 16 + 8 * col;
    }
}

constexpr std::array<int32_t, kCellCount> makeCellOffsets() {
    std::array<int32_t, kCellCount> offsets{};
    for (int cell = 0; cell < kCellCount; ++cell) {
        const int x = cellX(cell);
        offsets[cell] = (x < 0 || x >= kPlayfieldWidth) ? -1 : cellY(cell) * kSurfacePitch + x;
    }
    return offsets;
}

constexpr std::array<int32_t, kCellCount> kCellOffsets = makeCellOffsets();

// Channel value of a palette byte: each set bit adds its weight.
constexpr uint8_t weighted(uint8_t bits, uint8_t w0, uint8_t w1, uint8_t w2) {
    return static_cast<uint8_t>(((bits & 1) ? w0 : 0) + ((bits & 2) ? w1 : 0) + ((bits & 4) ? w2 : 0));
}

// Copies one 8 x 8 tile image through a colour set's four lookup entries.
inline void drawTile(uint8_t* target, const uint8_t* pixels, const uint8_t* lookup) {
    for (int r = 0; r < kTileSize; ++r) {
        uint8_t* row = target + r * kSurfacePitch;
        const uint8_t* source = pixels + r * kTileSize;
        for (int c = 0; c < kTileSize; ++c) row[c] = lookup[source[c] & 3];
    }
}

}  // namespace

Renderer::Renderer(platform::IDirectDraw* directDraw, Board* board) : directDraw(directDraw), board(board) {}

void Renderer::buildPalette(platform::PALETTEENTRY* entries) const {
    for (int i = 0; i < 32; ++i) {
        const uint8_t p = board->paletteRom[i];
        entries[i].peRed = weighted(p, 0x21, 0x47, 0x97);
        entries[i].peGreen = weighted(static_cast<uint8_t>(p >> 3), 0x21, 0x47, 0x97);
        entries[i].peBlue = weighted(static_cast<uint8_t>(p >> 6), 0x47, 0x97, 0);
        entries[i].peFlags = platform::PC_NOCOLLAPSE;
    }
}

void Renderer::drawTiles(uint8_t* surface) {
    uint8_t* dirty = board->dirtyMemory;
    const uint8_t* memory = board->memory;
    const uint8_t* lookup = board->colorLookupRom;
    const uint8_t* tiles = board->tileGraphics;
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (dirty[cell] == 0) continue;
        const int32_t offset = kCellOffsets[cell];
        if (offset < 0) continue;  // no place on the screen: the mark stays
        dirty[cell] = 0;
        const uint8_t code = memory[kTileCodes + cell];
        const uint8_t colorSet = memory[kColorCodes + cell] & 0x1F;
        drawTile(surface + offset, tiles + code * 64, lookup + colorSet * 4);
    }
}

void Renderer::drawSprites(uint8_t* surface) {
    uint8_t* dirty = board->dirtyMemory;
    const uint8_t* lookupRom = board->colorLookupRom;
    for (const SpriteEntry& sprite : board->sprites) {
        // Marks: the 3 x 3 cells around the sprite, so the next tile pass
        // repaints what it covers now.
        const int markRow = ((-8 - sprite.x) & 0xFF) >> 3;
        const int markCol = sprite.y >> 3;
        const int cell = 32 * markRow + markCol;
        if (cell >= 32 && cell <= 989) {
            for (int base : {cell - 32, cell, cell + 32}) {
                dirty[base] = 1;
                dirty[base + 1] = 1;
                dirty[base + 2] = 1;
            }
        }

        if (sprite.image == nullptr) continue;  // a cleared record has no picture
        const uint8_t* lookup = lookupRom + 4 * (sprite.color & 0x1F);
        // Clip the 16 x 16 square to x 0..223 and y ..271.
        const int left = sprite.x - kSpriteSize;
        const int top = sprite.y + kSpriteSize;
        const int firstCol = left < 0 ? -left : 0;
        const int endCol = left + kSpriteSize > kPlayfieldWidth ? kPlayfieldWidth - left : kSpriteSize;
        const int firstRow = top < 0 ? -top : 0;
        const int endRow = top + kSpriteSize > kSpriteBottom ? kSpriteBottom - top : kSpriteSize;
        for (int j = firstRow; j < endRow; ++j) {
            uint8_t* row = surface + (top + j) * kSurfacePitch + left;
            const uint8_t* source = sprite.image + j * kSpriteSize;
            for (int c = firstCol; c < endCol; ++c) {
                const uint8_t value = lookup[source[c] & 3];
                if (value != 0) row[c] = value;  // lookup entry 0 is transparent
            }
        }
    }
}

void Renderer::drawFrame(uint8_t* surface) {
    drawTiles(surface);
    drawSprites(surface);
}

void Renderer::markAllCells() {
    for (int cell = 0; cell < kCellCount; ++cell) board->dirtyMemory[cell] = 1;
}

void Renderer::drawFrameRate(uint8_t* surface, int32_t value) const {
    constexpr int kDigitRow = kPlayfieldHeight;  // the band under the playfield
    constexpr int kUnitsX = 120;
    const uint8_t* lookup = board->colorLookupRom + 4;  // colour set 1
    int32_t rest = value < 0 ? 0 : value;
    for (int place = 0; place < 4; ++place) {
        const int digit = rest % 10;
        rest /= 10;
        drawTile(surface + kDigitRow * kSurfacePitch + kUnitsX - 8 * place, board->tileGraphics + digit * 64, lookup);
    }
}
