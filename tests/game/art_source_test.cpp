// The game's art maker: text pictures and tables in, numbered items and ROM
// images out; a mistake in a source names its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "art_source.h"
#include "game_rom_set.h"
#include "graphics_encoder.h"

namespace {

namespace fs = std::filesystem;

// The text of the five files the art maker reads, one string a file, so a test can spell out a
// whole source folder inline.
struct Sources {
    // The order matters: the tests fill these by position, tiles first and waveforms last.
    std::string tiles, sprites, palette, sets, waves;
};

// Each `name` gets its own folder, so the cases don't read each other's files; a rerun truncates
// and rewrites the old ones.
fs::path writeSources(const std::string& name, const Sources& s) {
    const fs::path dir = fs::path(::testing::TempDir()) / "kelvoran_game_art" / name;
    fs::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the folder is returned.
    std::ofstream(dir / "tiles.txt") << s.tiles;
    std::ofstream(dir / "sprites.txt") << s.sprites;
    std::ofstream(dir / "palette.txt") << s.palette;
    std::ofstream(dir / "colour_sets.txt") << s.sets;
    std::ofstream(dir / "waveforms.txt") << s.waves;
    return dir;
}

// Every row ends in a newline, so a row count is also a line count in the expected messages.
std::string rows(int count, const std::string& row) {
    std::string text;
    for (int i = 0; i < count; ++i) text += row + "\n";
    return text;
}

// The dot's one pixel is in its eighth row, fourth column; the blob is 16 by 16, and the first
// sprite borrows it by name.
const Sources kGood = {
    "# a dot\ntile dot\n" + rows(7, "........") + "...3....\n" +
        "big blob\n3..............." + "\n" + rows(15, "................"),
    "like blob blob\nsprite bar  # a comment\n" + rows(16, "1111111111111111"),
    "water 0 0 1\nsun 7 7 0\n",
    "plain water water sun sun\n",
    "flat 88888888888888888888888888888888\nramp 0123456789ABCDEFFEDCBA9876543210\n",
};

TEST(GameArt, NumbersEveryItemAndPacksItIntoTheRoms) {
    const gameroms::GameArt art = gameroms::readGameArt(writeSources("good", kGood));
    const std::string symbols = gameroms::assemblerSymbols(art);
    // Small tiles and the quarters of big ones share one count from 64: the dot is 64, the blob 65
    // to 68. The other kinds each count from 0. The newline in each expected line keeps "equ 1"
    // from matching "equ 10".
    for (const char* line : {"TILE_DOT: equ 64\n", "TILE_BLOB_TL: equ 65\n", "TILE_BLOB_BR: equ 68\n",
                             "SPRITE_BLOB: equ 0\n", "SPRITE_BAR: equ 1\n", "COLOUR_SUN: equ 1\n",
                             "SET_PLAIN: equ 0\n", "WAVE_RAMP: equ 1\n"}) {
        EXPECT_NE(symbols.find(line), std::string::npos) << line;
    }

    const auto files = gameroms::buildGameRomSet({0x3E, 0x01}, art);
    ASSERT_EQ(files.size(), 9u);
    EXPECT_EQ(files[0].bytes[0], 0x3E);
    EXPECT_EQ(files[0].bytes[2], 0xFF);  // unprogrammed
    // Tile 64 (the dot) and sprite 0 (the blob's single pixel at its top left).
    uint8_t pixels[256] = {};
    // Row 7, column 3 of an 8-wide tile, which is index 59.
    pixels[8 * 7 + 3] = 3;
    uint8_t expected[64];
    romset_tool::encodeTile(pixels, expected);
    EXPECT_TRUE(std::equal(expected, expected + 16, files[5].bytes.begin() + 16 * 64));
    // Index 59 would be a stray pixel in the 16-wide sprite, so it is cleared before the buffer is
    // used again.
    pixels[8 * 7 + 3] = 0;
    pixels[0] = 3;
    romset_tool::encodeSprite(pixels, expected);
    EXPECT_TRUE(std::equal(expected, expected + 64, files[6].bytes.begin()));
    // Red sits in bits 0 to 2, green in 3 to 5 and blue in 6 and 7: 1 << 6 is 0x40, and 7 | 7 << 3
    // is 0x3F.
    EXPECT_EQ(files[7].bytes[0], 0x40);                   // water: blue 1
    EXPECT_EQ(files[7].bytes[1], 0x3F);                   // sun: red 7, green 7
    EXPECT_EQ(files[8].bytes[3], 1);                      // set 0, value 3: sun
    // A waveform takes 32 bytes, so the ramp, number 1, starts at 32, and its sixteenth sample is
    // the first F.
    EXPECT_EQ(files[4].bytes[32 + 15], 0xF);              // the ramp's peak
    EXPECT_EQ(files[4].bytes[64], 8);                     // no third waveform: silence
}

TEST(GameArt, AMistakeNamesItsFileAndLine) {
    const struct {
        const char* name;
        Sources sources;
        // Any part of the error text, so a case can check the place or the wording.
        const char* message;
    } cases[] = {
        {"short_row", {"tile a\n" + rows(7, "........") + ".......\n", "", "", "", ""}, "tiles.txt:9:"},
        {"bad_pixel", {"tile a\n" + rows(7, "........") + "...4....\n", "", "", "", ""}, "none of"},
        {"missing_rows", {"tile a\n" + rows(3, "........"), "", "", "", ""}, "ends after 3 rows"},
        {"unknown_big", {"", "like a nothing\n", "", "", ""}, "sprites.txt:1:"},
        {"bright_blue", {"", "", "x 0 0 4\n", "", ""}, "palette.txt:1:"},
        {"unknown_colour", {"", "", "x 0 0 1\n", "s x x x y\n", ""}, "no colour named 'y'"},
        {"short_wave", {"", "", "", "", "w 0123\n"}, "waveforms.txt:1:"},
    };
    for (const auto& c : cases) {
        try {
            gameroms::readGameArt(writeSources(c.name, c.sources));
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& error) {
            // Only a runtime_error is caught here; another exception type leaves the loop and
            // fails the test.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
}

}  // namespace
