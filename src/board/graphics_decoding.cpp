// Unpacking of the tile and sprite ROMs into one byte per pixel, row by row as
// on screen, plus the three pre-flipped copies of the sprites, so the layers
// only ever index bytes while drawing.
#include "board/board.h"

namespace {

// One ROM byte supplies one column of a group of four rows: row k of the group
// (0..3) takes bit 7 - k as its high bit and bit 3 - k as its low bit.
inline void unpackColumn(uint8_t packed, uint8_t* pixel, int rowStride) {
    for (int k = 0; k < 4; ++k)
        pixel[k * rowStride] = static_cast<uint8_t>(((packed >> (7 - k)) & 1) << 1 | ((packed >> (3 - k)) & 1));
}

constexpr int kTileBytes = 16;
constexpr int kTilePixels = 64;
constexpr int kSpriteBytes = 64;
constexpr int kSpritePixels = 256;
constexpr int kSpriteCount = 64;

}  // namespace

// A tile's bytes 8..15 hold its top four rows and bytes 0..7 its bottom four,
// the highest byte of each half being column 0.
void Board::decodeTiles(const uint8_t* tileRom, uint8_t* tiles) {
    for (int t = 0; t < 256; ++t) {
        const uint8_t* source = tileRom + t * kTileBytes;
        uint8_t* tile = tiles + t * kTilePixels;
        for (int c = 0; c < 8; ++c) {
            unpackColumn(source[15 - c], tile + c, 8);
            unpackColumn(source[7 - c], tile + 4 * 8 + c, 8);
        }
    }
}

// A sprite's bytes 0..31 hold its right half and bytes 32..63 its left half,
// each half as four 8-byte blocks for the row groups bottom, top, second, third.
void Board::decodeSprites(const uint8_t* spriteRom, uint8_t* sprites) {
    static constexpr int kGroupOffset[4] = {8, 16, 24, 0};  // by group of four rows, top first
    for (int s = 0; s < kSpriteCount; ++s) {
        const uint8_t* source = spriteRom + s * kSpriteBytes;
        uint8_t* sprite = sprites + s * kSpritePixels;
        for (int group = 0; group < 4; ++group) {
            const int g = kGroupOffset[group];
            uint8_t* rows = sprite + group * 4 * 16;
            for (int c = 0; c < 8; ++c) unpackColumn(source[g + 39 - c], rows + c, 16);
            for (int c = 8; c < 16; ++c) unpackColumn(source[g + 15 - c], rows + c, 16);
        }
    }
}

void Board::flipSpritesX(const uint8_t* sprites, uint8_t* flipped) {
    for (int row = 0; row < kSpriteCount * 16; ++row)
        for (int c = 0; c < 16; ++c) flipped[row * 16 + c] = sprites[row * 16 + 15 - c];
}

void Board::flipSpritesY(const uint8_t* sprites, uint8_t* flipped) {
    for (int s = 0; s < kSpriteCount; ++s)
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                flipped[s * kSpritePixels + r * 16 + c] = sprites[s * kSpritePixels + (15 - r) * 16 + c];
}

void Board::flipSpritesXY(const uint8_t* sprites, uint8_t* flipped) {
    for (int s = 0; s < kSpriteCount; ++s)
        for (int j = 0; j < kSpritePixels; ++j) flipped[s * kSpritePixels + j] = sprites[s * kSpritePixels + 255 - j];
}
