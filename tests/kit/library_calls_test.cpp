// The kit's library calls at the screen's edges, checked in video memory
// against the board's own layout of cells on the screen (the tile layer's
// mapping from cells to pixels, turned round), and its sprite and voice
// registers and numbers against the board's register layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/kit_run.h"

namespace {

using namespace kit_test;

// The cell drawn at screen column c (x = 8 c), row r (y = 8 r): the tile
// layer draws cells 64-959 at x = 8 (29 - cell / 32), y = 16 + 8 (cell % 32),
// cells 960-991 at y = 0 and 992-1023 at y = 8, 0-31 at y = 272 and 32-63 at
// y = 280, each of those at x = 240 - 8 (cell % 32).
int cellOnScreen(int column, int row) {
    for (int cell = 0; cell < 1024; ++cell) {
        const int group = cell / 32, index = cell % 32;
        int x, y;
        if (group >= 2 && group <= 29) {
            x = 8 * (29 - group), y = 16 + 8 * index;
        } else {
            x = 240 - 8 * index;
            y = group == 30 ? 0 : group == 31 ? 8 : group == 0 ? 272 : 280;
        }
        if (x == 8 * column && y == 8 * row) return cell;
    }
    return -1;
}

TEST(KitLibrary, CallsAtTheEdgesWriteTheCellsAndRegistersTheyName) {
    const std::filesystem::path build = std::filesystem::path(KELVORAN_KIT_LIBRARY_CALLS) / "build";
    const auto symbols = readMapSymbols(build / "calls.map");
    const Outputs run = runSet(build / "calls", 10, "", "library_calls");
    ASSERT_EQ(run.memory.size(), 65536u);

    std::vector<uint8_t> video(2048, 0);
    auto put = [&](int column, int row, char tile, int set) {
        const int cell = cellOnScreen(column, row);
        ASSERT_GE(cell, 0) << column << ", " << row;
        video[cell] = uint8_t(tile);
        video[0x400 + cell] = uint8_t(set);
    };
    auto text = [&](int column, int row, const std::string& s, int set) {
        for (size_t i = 0; i < s.size(); ++i) put(column + int(i), row, s[i], set);
    };
    text(0, 5, "535", 1);       // 65535 in three places
    text(0, 6, "00007", 2);
    text(26, 7, "12", 3);       // cut at the right edge
    text(20, 8, "ABCDEFGH", 4);
    text(25, 35, "XYZ", 5);     // the bottom rows are stored the other way
    text(1, 1, "TOP", 6);
    for (int row = 30; row < 36; ++row) text(26, row, "##", 7);
    video[0x400 + cellOnScreen(3, 3)] = 9;
    // kv_fill_colour: the sets change, the tiles (the text under it) stay.
    for (int row = 8; row < 36; ++row) {
        for (int column = 19; column < 22; ++column) video[0x400 + cellOnScreen(column, row)] = 10;
    }
    for (int cell = 0; cell < 2048; ++cell) {
        ASSERT_EQ(run.memory[0x4000 + cell], video[cell])
            << (cell < 1024 ? "tile" : "colour set") << " of cell " << cell % 1024;
    }
    const uint8_t* readBack = &run.memory[symbols.at("read_back")];
    EXPECT_EQ(readBack[0], 'B');
    EXPECT_EQ(readBack[1], 9);
    EXPECT_EQ(readBack[2], 0) << "off the screen";

    // Sprite slots: image << 2 | flips, colour set; 239 - left, 271 - top.
    const uint8_t* codes = &run.memory[0x4FF0];
    const uint8_t* coords = &run.memory[0x5060];
    EXPECT_EQ(codes[4], 63 << 2 | 3);
    EXPECT_EQ(codes[5], 31);
    EXPECT_EQ(coords[4], 255);
    EXPECT_EQ(coords[5], 0);
    EXPECT_EQ(codes[6], 5 << 2 | 1);
    EXPECT_EQ(codes[7], 4);
    EXPECT_EQ(coords[6], 239);
    EXPECT_EQ(coords[7], 255);
    EXPECT_GE(239 - coords[8], 224) << "a hidden sprite's left edge is past the screen";

    // Voices 1 and 2: waveform at 0x5045 + 5 v, frequency bits 4-19 from
    // 0x5051 + 5 v, volume at 0x5055 + 5 v.
    const struct {
        int voice;
        double hertz;
        int waveform, volume;
    } voices[] = {{1, 440.0, 3, 15}, {2, 440.0 / std::pow(2.0, 4 + 9 / 12.0), 7, 1}};
    for (const auto& v : voices) {
        SCOPED_TRACE(v.voice);
        unsigned frequency = 0;
        for (int n = 0; n < 4; ++n) frequency |= (run.memory[0x5051 + 5 * v.voice + n] & 0x0F) << (4 * (n + 1));
        const double wanted = 32 * v.hertz / 3;
        EXPECT_NEAR(frequency, wanted, 16) << "voices 1 and 2 have no lowest nibble";
        EXPECT_EQ(run.memory[0x5045 + 5 * v.voice], v.waveform);
        EXPECT_EQ(run.memory[0x5055 + 5 * v.voice], v.volume);
    }

    // Every note within 0.5 % of its equal-tempered pitch from octave 1 up,
    // each higher than the one before.
    const uint8_t* notes = &run.memory[symbols.at("notes")];
    unsigned previous = 0;
    for (int note = 0; note < 96; ++note) {
        const unsigned f = notes[2 * note] | notes[2 * note + 1] << 8;
        const double wanted = 32 * 440.0 * std::pow(2.0, (note - 57) / 12.0) / 3;
        if (note >= 12) {
            EXPECT_NEAR(f, wanted, wanted * 0.005) << "note " << note;
        }
        EXPECT_GT(f, previous) << "note " << note;
        previous = f;
    }

    // The random numbers: a seed of 0 is taken as 1, then xorshift (7, 9, 8).
    const uint8_t* randoms = &run.memory[symbols.at("randoms")];
    uint16_t x = 1;
    for (int i = 0; i < 8; ++i) {
        x ^= uint16_t(x << 7);
        x ^= uint16_t(x >> 9);
        x ^= uint16_t(x << 8);
        EXPECT_EQ(randoms[2 * i] | randoms[2 * i + 1] << 8, x) << i;
    }
}

}  // namespace
