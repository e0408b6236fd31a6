// The demo ROM set generator: its graphics encoders against the board's own
// decoder and a bit-level reading of the layout, and the nine files it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "colours.h"
#include "demo/demo_labels.h"
#include "font.h"
#include "graphics_encoder.h"
#include "rom_set.h"
#include "waveforms.h"

namespace {

using namespace demoroms;
using namespace romset_tool;

// Bit-level reading of the layout: pixel (r, c) is the bit pair (7 - r%4,
// 3 - r%4) of one byte. Tiles: byte 15 - c for rows 0..3, 7 - c below.
// Sprites: the right half in bytes 0..31, the left in 32..63, row groups in
// the order bottom, top, second, third.
int referenceTilePixel(const uint8_t* tile, int r, int c) {
    const uint8_t byte = tile[(r < 4 ? 15 : 7) - c];
    return ((byte >> (7 - r % 4)) & 1) * 2 + ((byte >> (3 - r % 4)) & 1);
}

int referenceSpritePixel(const uint8_t* sprite, int r, int c) {
    const int group = r / 4;
    const int block = group == 3 ? 0 : group + 1;
    const int half = c < 8 ? 32 : 0;
    const uint8_t byte = sprite[half + 8 * block + (7 - c % 8)];
    return ((byte >> (7 - r % 4)) & 1) * 2 + ((byte >> (3 - r % 4)) & 1);
}

TEST(GraphicsEncoder, TilesSurviveTheBoardDecoderAndTheBitLayout) {
    std::mt19937 random(7);
    std::vector<uint8_t> pixels(256 * 64), rom(4096), decoded(256 * 64);
    for (auto& p : pixels) p = uint8_t(random() & 3);
    for (int t = 0; t < 256; ++t) encodeTile(&pixels[64 * t], &rom[16 * t]);

    Board::decodeTiles(rom.data(), decoded.data());
    EXPECT_EQ(decoded, pixels);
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
    const Case cases[] = {
        {false, 0, 0, 2, 15, 0x80}, {false, 0, 0, 1, 15, 0x08}, {false, 7, 7, 1, 0, 0x01},
        {false, 5, 2, 3, 5, 0x44},  {true, 15, 15, 1, 0, 0x01}, {true, 12, 7, 2, 32, 0x80},
        {true, 0, 15, 2, 8, 0x80},  {true, 9, 0, 3, 63, 0x44},
    };
    for (const Case& k : cases) {
        uint8_t pixels[256] = {};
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

std::map<std::string, std::vector<uint8_t>> byName(const std::vector<RomFile>& files) {
    std::map<std::string, std::vector<uint8_t>> map;
    for (const RomFile& f : files) map[f.name] = f.bytes;
    return map;
}

TEST(DemoRomSet, NineFilesInLoadOrderWithTheProgramSplitAndPadded) {
    std::vector<uint8_t> program(5000);
    for (std::size_t i = 0; i < program.size(); ++i) program[i] = uint8_t(i * 7);
    const auto files = buildRomSet(program);

    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"zentomax.6e", 4096}, {"zentomax.6f", 4096}, {"zentomax.6h", 4096}, {"zentomax.6j", 4096},
        {"82s126.1m", 256},    {"zentomax.5e", 4096}, {"zentomax.5f", 4096}, {"82s123.7f", 32},
        {"82s126.4a", 256},
    };
    ASSERT_EQ(files.size(), expected.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].name, expected[i].first);
        EXPECT_EQ(files[i].bytes.size(), expected[i].second) << files[i].name;
    }
    EXPECT_TRUE(std::equal(program.begin(), program.begin() + 4096, files[0].bytes.begin()));
    EXPECT_TRUE(std::equal(program.begin() + 4096, program.end(), files[1].bytes.begin()));
    EXPECT_EQ(files[1].bytes[5000 - 4096], 0xFF);
    EXPECT_TRUE(std::all_of(files[3].bytes.begin(), files[3].bytes.end(), [](uint8_t b) { return b == 0xFF; }));

    EXPECT_NO_THROW(buildRomSet(std::vector<uint8_t>(programRomSize, 0)));
    EXPECT_THROW(buildRomSet(std::vector<uint8_t>(programRomSize + 1, 0)), std::length_error);
}

TEST(DemoRomSet, ContentsFitWhatTheBoardMakesOfThem) {
    auto roms = byName(buildRomSet({}));

    // The board copies each sound sample into both nibbles: a high nibble would garble it.
    for (uint8_t sample : roms["82s126.1m"]) ASSERT_LE(sample, 15);
    // Eight distinct waveforms, none of them flat.
    for (int w = 0; w < 8; ++w) {
        const auto first = roms["82s126.1m"].begin() + 32 * w;
        EXPECT_NE(*std::min_element(first, first + 32), *std::max_element(first, first + 32)) << w;
        for (int v = 0; v < w; ++v)
            EXPECT_FALSE(std::equal(first, first + 32, roms["82s126.1m"].begin() + 32 * v)) << w << " " << v;
    }

    // The frame-rate readout draws tiles 0..9 in colour set 1: ten distinct,
    // visible glyphs whose strokes do not map to the background colour.
    std::vector<uint8_t> tiles(256 * 64);
    Board::decodeTiles(roms["zentomax.5e"].data(), tiles.data());
    const auto& lookup = roms["82s126.4a"];
    for (int d = 0; d < 10; ++d) {
        const auto glyph = tiles.begin() + 64 * d;
        EXPECT_GT(std::count(glyph, glyph + 64, glyphStroke), 8) << d;
        for (int e = 0; e < d; ++e) EXPECT_FALSE(std::equal(glyph, glyph + 64, tiles.begin() + 64 * e)) << d << e;
    }
    EXPECT_NE(lookup[4 * setDigits + glyphStroke], lookup[4 * setDigits + 0]);

    // Sprite colour sets keep entry 0 transparent; every set stays in the 32 colours.
    for (int set : {int(setShip), int(setBallFirst), setBallFirst + 1, setBallFirst + 2, setBallFirst + 3, int(setArrow)}) {
        EXPECT_EQ(lookup[4 * set], 0) << set;
        EXPECT_NE(lookup[4 * set + 1] | lookup[4 * set + 2] | lookup[4 * set + 3], 0) << set;
    }
    for (uint8_t index : lookup) EXPECT_LT(index, 32);
}

// The program's print routine finds punctuation by its place in a string of
// its own; that string must list the font's characters after Z in tile order.
TEST(DemoRomSet, ProgramPunctuationTableMatchesTheFont) {
    auto address = readDemoLabels(KELVORAN_DEMO_LABELS);
    ASSERT_TRUE(address.count("punctuation"));
    ASSERT_EQ(address["FIRST_PUNCT_TILE"], unsigned(glyphTile(' ')));

    std::ifstream rom(std::string(KELVORAN_DEMO_ROM_DIR) + "/zentomax.6e", std::ios::binary);
    std::vector<char> program((std::istreambuf_iterator<char>(rom)), std::istreambuf_iterator<char>());
    ASSERT_EQ(program.size(), 4096u);
    const std::string expected(fontCharacters + glyphTile(' '));
    const std::string actual(&program[address["punctuation"]]);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(glyphTile('0'), 0);
    EXPECT_EQ(glyphTile('A'), 10);
    EXPECT_EQ(glyphTile('Z'), 35);
}

}  // namespace
