// The graphics encoder against the board's own decoder and a bit-level
// reading of the layout.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/board.h"
#include "graphics_encoder.h"

namespace {

using namespace romset_tool;

// Bit-level reading of the layout: pixel (r, c) is the bit pair (7 - r%4,
// 3 - r%4) of one byte. Tiles: byte 15 - c for rows 0..3, 7 - c below.
// Sprites: the right half in bytes 0..31, the left in 32..63, row groups in
// the order bottom, top, second, third.
int referenceTilePixel(const uint8_t* tile, int r, int c) {
    // Columns run backwards through the bytes: c = 0..7 reads bytes 15 down to 8 for the upper
    // four rows and 7 down to 0 for the lower. Pixel (5, 2) is in byte 7 - 2 = 5, at bits 6 and 2.
    const uint8_t byte = tile[(r < 4 ? 15 : 7) - c];
    return ((byte >> (7 - r % 4)) & 1) * 2 + ((byte >> (3 - r % 4)) & 1);
}

int referenceSpritePixel(const uint8_t* sprite, int r, int c) {
    const int group = r / 4;
    // Row groups 0, 1 and 2 go to blocks 1, 2 and 3, the bottom group to block 0. Pixel (9, 0) is
    // in group 2, so in block 3 of the left half: byte 32 + 24 + 7 = 63.
    const int block = group == 3 ? 0 : group + 1;
    const int half = c < 8 ? 32 : 0;
    const uint8_t byte = sprite[half + 8 * block + (7 - c % 8)];
    return ((byte >> (7 - r % 4)) & 1) * 2 + ((byte >> (3 - r % 4)) & 1);
}

TEST(GraphicsEncoder, TilesSurviveTheBoardDecoderAndTheBitLayout) {
    // The fixed seed draws the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint8_t> pixels(256 * 64), rom(4096), decoded(256 * 64);
    for (auto& p : pixels) p = uint8_t(random() & 3);
    for (int t = 0; t < 256; ++t) encodeTile(&pixels[64 * t], &rom[16 * t]);

    Board::decodeTiles(rom.data(), decoded.data());
    EXPECT_EQ(decoded, pixels);
    // The round trip alone would also pass if encoder and decoder shared one wrong layout; this
    // reading depends on neither.
    for (int t = 0; t < 256; ++t)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                ASSERT_EQ(referenceTilePixel(&rom[16 * t], r, c), pixels[64 * t + 8 * r + c]) << t << " " << r << " " << c;
}

TEST(GraphicsEncoder, SpritesSurviveTheBoardDecoderAndTheBitLayout) {
    std::mt19937 random(11);
    std::vector<uint8_t> pixels(64 * 256), rom(4096), decoded(64 * 256);
    for (auto& p : pixels) p = uint8_t(random() & 3);
    for (int s = 0; s < 64; ++s) encodeSprite(&pixels[256 * s], &rom[64 * s]);

    Board::decodeSprites(rom.data(), decoded.data());
    EXPECT_EQ(decoded, pixels);
    for (int s = 0; s < 64; ++s)
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                ASSERT_EQ(referenceSpritePixel(&rom[64 * s], r, c), pixels[256 * s + 16 * r + c]) << s << " " << r << " " << c;
}

TEST(GraphicsEncoder, SinglePixelsLandOnTheirBits) {
    struct Case {
        bool sprite;
        int row, column, value, byte;
        uint8_t bits;
    };
    // Worked by hand from the layout. Sprite pixel (12, 7) is in the bottom row group, block 0, of
    // the left half: byte 32 + 0 + 0, and value 2 sets only the high bit, 7 - 0, hence 0x80.
    const Case cases[] = {
        {false, 0, 0, 2, 15, 0x80}, {false, 0, 0, 1, 15, 0x08}, {false, 7, 7, 1, 0, 0x01},
        {false, 5, 2, 3, 5, 0x44},  {true, 15, 15, 1, 0, 0x01}, {true, 12, 7, 2, 32, 0x80},
        {true, 0, 15, 2, 8, 0x80},  {true, 9, 0, 3, 63, 0x44},
    };
    for (const Case& k : cases) {
        uint8_t pixels[256] = {};
        // Left unset, so the encoder has to write each byte itself, zeros included.
        uint8_t out[64];
        const int width = k.sprite ? 16 : 8;
        pixels[width * k.row + k.column] = uint8_t(k.value);
        k.sprite ? encodeSprite(pixels, out) : encodeTile(pixels, out);
        const int size = k.sprite ? spriteBytes : tileBytes;
        for (int b = 0; b < size; ++b) {
            EXPECT_EQ(out[b], b == k.byte ? k.bits : 0)
                << (k.sprite ? "sprite" : "tile") << " pixel " << k.row << "," << k.column << " byte " << b;
        }
    }
}

}  // namespace
