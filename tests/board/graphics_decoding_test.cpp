/*
 * Checks how a 4096-byte graphics ROM becomes 16384 one-byte pixels, 256 tiles of 8 by 8 or 64
 * sprites of 16 by 16. Random ROMs go through the board's decoders and through a second model kept
 * here, and the two images must agree in full. Single-byte cases with results worked out by hand
 * then guard against a mistake shared by both sides. The flips are checked on decoded sprites, and
 * the last two tests start from ROM files to see that a constructed Board has its buffers filled.
 */
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/rom_set_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reference model, written from the ROM's side: every ROM bit is sent to the
// one pixel it belongs to, adding its weight (bits 7..4 weigh 2, bits 3..0
// weigh 1; bits 7 and 3 belong to the first row of a group of four, 4 and 0
// to the last).
int rowInGroup(int bit) { return 3 - bit % 4; }
// A pixel gets one bit of each weight, so its value runs from 0 to 3.
int weight(int bit) { return bit >= 4 ? 2 : 1; }

// Each tile takes 16 bytes, and each byte covers four rows of one column. Bytes 8 to 15 hold the
// top half and 0 to 7 the bottom, both running right to left. In tile 5, byte 15 with value 0x80
// gives column 15 - 15 = 0 and row 0, so pixel 64 * 5 = 320 becomes 2.
Bytes referenceTiles(const Bytes& rom) {
    Bytes tiles(16384, 0);
    for (int t = 0; t < 256; ++t)
        for (int b = 0; b < 16; ++b)
            for (int bit = 0; bit < 8; ++bit) {
                if (!((rom[16 * t + b] >> bit) & 1)) continue;
                const bool topHalf = b >= 8;
                const int column = topHalf ? 15 - b : 7 - b;
                const int row = (topHalf ? 0 : 4) + rowInGroup(bit);
                // Two bits of the byte meet in the same pixel, so this must add: 0x88 gives 2 + 1
                // = 3.
                tiles[64 * t + 8 * row + column] += weight(bit);
            }
    return tiles;
}

// Works like the tile model, with 64 bytes per sprite. Byte 47 lies in block 5, the left half, at
// column 7 - 7 = 0; block 5 % 4 = 1 maps to group 0, so its bits fall in rows 0 to 3.
Bytes referenceSprites(const Bytes& rom) {
    // 8-byte blocks 0..3 are the right half, 4..7 the left; within a half the
    // blocks hold the row groups bottom, top, second, third.
    const int groupOfBlock[4] = {3, 0, 1, 2};
    Bytes sprites(16384, 0);
    for (int s = 0; s < 64; ++s)
        for (int b = 0; b < 64; ++b)
            for (int bit = 0; bit < 8; ++bit) {
                if (!((rom[64 * s + b] >> bit) & 1)) continue;
                const int block = b / 8;
                const int column = (block < 4 ? 15 : 7) - b % 8;
                const int row = 4 * groupOfBlock[block % 4] + rowInGroup(bit);
                sprites[256 * s + 16 * row + column] += weight(bit);
            }
    return sprites;
}

// The generator's sequence is fixed by the C++ standard, so a failing seed gives the same ROM
// again.
Bytes randomRom(uint32_t seed) {
    std::mt19937 random(seed);
    Bytes rom(4096);
    for (auto& byte : rom) byte = static_cast<uint8_t>(random());
    return rom;
}

// Pixels are 0 to 3, so the 0xEE filler exposes any pixel the decoder leaves unwritten.
Bytes decodeTiles(const Bytes& rom) {
    Bytes tiles(16384, 0xEE);
    Board::decodeTiles(rom.data(), tiles.data());
    return tiles;
}

Bytes decodeSprites(const Bytes& rom) {
    Bytes sprites(16384, 0xEE);
    Board::decodeSprites(rom.data(), sprites.data());
    return sprites;
}

int pixelCount(const Bytes& image, size_t begin, size_t length) {
    int count = 0;
    for (size_t i = begin; i < begin + length; ++i) count += image[i] != 0;
    return count;
}

TEST(GraphicsDecoding, AllTilesMatchTheReferenceModel) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const Bytes rom = randomRom(seed);
        ASSERT_EQ(decodeTiles(rom), referenceTiles(rom)) << "seed " << seed;
    }
    const Bytes allOnes(4096, 0xFF);
    EXPECT_EQ(decodeTiles(allOnes), Bytes(16384, 3));
}

TEST(GraphicsDecoding, AllSpritesMatchTheReferenceModel) {
    for (uint32_t seed : {4u, 5u, 6u}) {
        const Bytes rom = randomRom(seed);
        ASSERT_EQ(decodeSprites(rom), referenceSprites(rom)) << "seed " << seed;
    }
    const Bytes allOnes(4096, 0xFF);
    EXPECT_EQ(decodeSprites(allOnes), Bytes(16384, 3));
}

// One set byte in an otherwise empty tile 5 or sprite 9, and where it shows.
TEST(GraphicsDecoding, SingleBytePlacements) {
    struct Case {
        bool sprite;
        int byte;
        uint8_t value;
        int row, column, pixel;  // the one affected pixel (first of the column for 0xFF)
        int count;               // pixels set in the tile or sprite
    };
    const Case cases[] = {
        {false, 15, 0x80, 0, 0, 2, 1},  {false, 15, 0x08, 0, 0, 1, 1},  {false, 0, 0x01, 7, 7, 1, 1},
        {false, 8, 0x11, 3, 7, 3, 1},   {false, 7, 0x88, 4, 0, 3, 1},   {false, 12, 0xFF, 0, 3, 3, 4},
        {true, 0, 0x01, 15, 15, 1, 1},  {true, 32, 0x80, 12, 7, 2, 1},  {true, 8, 0x80, 0, 15, 2, 1},
        {true, 47, 0x88, 0, 0, 3, 1},   {true, 63, 0x01, 11, 0, 1, 1},  {true, 23, 0x40, 5, 8, 2, 1},
        {true, 24, 0xFF, 8, 15, 3, 4},
    };
    for (const Case& c : cases) {
        Bytes rom(4096, 0);
        // A unit other than 0 brings the strides into play: byte 15 of tile 5 is ROM byte 95, and
        // byte 47 of sprite 9 is ROM byte 623.
        const int unit = c.sprite ? 9 : 5;
        const int romStride = c.sprite ? 64 : 16;
        const int width = c.sprite ? 16 : 8;
        const int pixels = width * width;
        rom[unit * romStride + c.byte] = c.value;
        const Bytes image = c.sprite ? decodeSprites(rom) : decodeTiles(rom);
        const size_t base = static_cast<size_t>(unit * pixels);
        EXPECT_EQ(image[base + c.row * width + c.column], c.pixel) << (c.sprite ? "sprite" : "tile") << " byte " << c.byte;
        // Counting over the whole image also catches a pixel that strays into another tile or
        // sprite.
        EXPECT_EQ(pixelCount(image, 0, image.size()), c.count) << "byte " << c.byte;
        // A byte of 0xFF fills four rows of one column: tile byte 12 sets rows 0 to 3 of column 3,
        // each to 3.
        if (c.count == 4) {
            for (int k = 0; k < 4; ++k) EXPECT_EQ(image[base + (c.row + k) * width + c.column], 3);
        }
    }
}

TEST(GraphicsDecoding, FlipsMirrorEachSprite) {
    const Bytes rom = randomRom(7);
    const Bytes sprites = decodeSprites(rom);
    Bytes flipX(16384, 0xEE), flipY(16384, 0xEE), flipXY(16384, 0xEE);
    Board::flipSpritesX(sprites.data(), flipX.data());
    Board::flipSpritesY(sprites.data(), flipY.data());
    Board::flipSpritesXY(sprites.data(), flipXY.data());
    for (int s = 0; s < 64; ++s)
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                // Both sides are indexed through the same lambda, so only the mirrored coordinate
                // 15 - c or 15 - r differs between them.
                const auto at = [s](int row, int column) { return 256 * s + 16 * row + column; };
                ASSERT_EQ(flipX[at(r, c)], sprites[at(r, 15 - c)]) << s << " " << r << " " << c;
                ASSERT_EQ(flipY[at(r, c)], sprites[at(15 - r, c)]) << s << " " << r << " " << c;
                ASSERT_EQ(flipXY[at(r, c)], sprites[at(15 - r, 15 - c)]) << s << " " << r << " " << c;
            }
}

TEST(GraphicsDecoding, SinglePixelSpriteInAllFourBuffers) {
    RomSetFixture roms;
    Bytes rom(4096, 0);
    rom[64 * 3 + 0] = 0x01;  // sprite 3: one pixel of value 1 at row 15, column 15
    // The file has to be replaced before the Board is constructed, because nothing after that asks
    // it to load or decode again.
    roms.write("zentomax.5f", rom);
    Board board(roms.path());

    struct Case {
        const uint8_t* buffer;
        int row, column;
    };
    // The pixel starts in a corner, so each flip sends it to a different corner and two swapped
    // buffers can't both pass.
    const Case cases[] = {{board.spriteGraphics, 15, 15},
                          {board.spriteGraphicsFlipX, 15, 0},
                          {board.spriteGraphicsFlipY, 0, 15},
                          {board.spriteGraphicsFlipXY, 0, 0}};
    for (const Case& c : cases) {
        const Bytes image(c.buffer, c.buffer + 16384);
        EXPECT_EQ(image[256 * 3 + 16 * c.row + c.column], 1) << c.row << "," << c.column;
        EXPECT_EQ(pixelCount(image, 0, image.size()), 1);
    }
}

TEST(GraphicsDecoding, BoardDecodesItsTileAndSpriteFiles) {
    RomSetFixture roms;
    Board board(roms.path());
    EXPECT_EQ(Bytes(board.tileGraphics, board.tileGraphics + 16384), referenceTiles(roms.contents("zentomax.5e")));
    EXPECT_EQ(Bytes(board.spriteGraphics, board.spriteGraphics + 16384),
              referenceSprites(roms.contents("zentomax.5f")));
}

}  // namespace
