// The test card's ROM set as the build makes it from its art: what the
// program and the board make of its waveforms, font and colour sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/board.h"
#include "demo/demo_labels.h"
#include "font.h"

namespace {

using namespace demofont;

std::vector<uint8_t> romFile(const std::string& name) {
    std::ifstream in(std::string(KELVORAN_DEMO_ROM_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DemoRomSet, ContentsFitWhatTheBoardMakesOfThem) {
    const auto sound = romFile("82s126.1m");
    ASSERT_EQ(sound.size(), 256u);
    // The board copies each sound sample into both nibbles: a high nibble would garble it.
    for (uint8_t sample : sound) ASSERT_LE(sample, 15);
    // Eight distinct waveforms, none of them flat.
    for (int w = 0; w < 8; ++w) {
        const auto first = sound.begin() + 32 * w;
        EXPECT_NE(*std::min_element(first, first + 32), *std::max_element(first, first + 32)) << w;
        for (int v = 0; v < w; ++v) EXPECT_FALSE(std::equal(first, first + 32, sound.begin() + 32 * v)) << w << " " << v;
    }

    // The frame-rate readout draws tiles 0..9 in colour set 1: ten distinct,
    // visible glyphs whose strokes do not map to the background colour.
    const auto tileRom = romFile("zentomax.5e");
    ASSERT_EQ(tileRom.size(), 4096u);
    std::vector<uint8_t> tiles(256 * 64);
    Board::decodeTiles(tileRom.data(), tiles.data());
    const auto lookup = romFile("82s126.4a");
    ASSERT_EQ(lookup.size(), 256u);
    for (int d = 0; d < 10; ++d) {
        const auto glyph = tiles.begin() + 64 * d;
        EXPECT_GT(std::count(glyph, glyph + 64, glyphStroke), 8) << d;
        for (int e = 0; e < d; ++e) EXPECT_FALSE(std::equal(glyph, glyph + 64, tiles.begin() + 64 * e)) << d << e;
    }
    EXPECT_NE(lookup[4 * 1 + glyphStroke], lookup[4 * 1 + 0]);

    // Sprite colour sets (the ship's, the ball's four, the arrow's) keep entry 0
    // transparent; every set stays in the 32 colours.
    for (int set = 16; set <= 21; ++set) {
        EXPECT_EQ(lookup[size_t(4 * set)], 0) << set;
        EXPECT_NE(lookup[size_t(4 * set + 1)] | lookup[size_t(4 * set + 2)] | lookup[size_t(4 * set + 3)], 0) << set;
    }
    for (uint8_t index : lookup) EXPECT_LT(index, 32);
}

// The program's print routine finds punctuation by its place in a string of
// its own; that string must list the font's characters after Z in tile order.
TEST(DemoRomSet, ProgramPunctuationTableMatchesTheFont) {
    auto address = readDemoLabels(KELVORAN_DEMO_LABELS);
    ASSERT_TRUE(address.count("punctuation"));
    ASSERT_EQ(address["FIRST_PUNCT_TILE"], unsigned(glyphTile(' ')));

    const auto program = romFile("zentomax.6e");
    ASSERT_EQ(program.size(), 4096u);
    const std::string expected(fontCharacters + glyphTile(' '));
    const std::string actual(reinterpret_cast<const char*>(&program[address["punctuation"]]));
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(glyphTile('0'), 0);
    EXPECT_EQ(glyphTile('A'), 10);
    EXPECT_EQ(glyphTile('Z'), 35);
}

}  // namespace
