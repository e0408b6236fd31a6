// The game as a player meets it: kelvoran-headless runs its ROM set with a key
// script, and the memory dump, the PNG and the WAV show what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "board/board.h"
#include "colours_file.h"
#include "demo/demo_labels.h"
#include "font.h"
#include "video/png_reader.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Keys of a script: coin at frame 10, one-player start at 20; play begins
// after the get-ready pause, at about frame 170.
const char* const kCoinAndStart = "10 down 3\n11 up 3\n20 down 1\n21 up 1\n";

struct Outcome {
    std::vector<uint8_t> memory;
    fs::path picture;
    fs::path sound;
};

class Game : public ::testing::Test {
protected:
    void SetUp() override { labels = readDemoLabels(KELVORAN_GAME_LABELS); }

    // Runs `frames` frames with the key script in its own folder `name`; --strict
    // fails the run if the program ever stops on an unrecognised instruction.
    Outcome run(const std::string& name, int frames, const std::string& script) {
        const fs::path dir = fs::path(::testing::TempDir()) / "kelvoran_game" / name;
        fs::create_directories(dir);
        std::ofstream(dir / "keys.txt") << script;
        Outcome outcome{{}, dir / "screen.png", dir / "sound.wav"};
        const std::string command = std::string("\"") + KELVORAN_HEADLESS + "\" --rom-dir \"" +
                                    KELVORAN_GAME_ROM_DIR + "\" --frames " + std::to_string(frames) +
                                    " --strict --input \"" + (dir / "keys.txt").string() + "\" --dump-memory \"" +
                                    (dir / "memory.bin").string() + "\" --screenshot \"" +
                                    outcome.picture.string() + "\" --wav \"" + outcome.sound.string() + "\"";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        outcome.memory = readFile(dir / "memory.bin");
        EXPECT_EQ(outcome.memory.size(), 65536u);
        outcome.memory.resize(65536);
        return outcome;
    }

    unsigned label(const char* name) { return labels.at(name); }
    uint8_t var(const Outcome& o, const char* name, unsigned offset = 0) { return o.memory[label(name) + offset]; }
    unsigned bcd(const Outcome& o, const char* name) {  // three packed decimal bytes, high first
        unsigned value = 0;
        for (unsigned i = 0; i < 3; ++i) {
            const uint8_t byte = var(o, name, i);
            value = value * 100 + (byte >> 4) * 10 + (byte & 15);
        }
        return value;
    }

    // Tile code in the cell at (column, row) of the portrait screen.
    static uint8_t tileAt(const Outcome& o, int column, int row) {
        int cell;
        if (row < 2) cell = 960 + 32 * row + 30 - column;
        else if (row >= 34) cell = 32 * (row - 34) + 30 - column;
        else cell = 32 * (29 - column) + row - 2;
        return o.memory[0x4000 + cell];
    }
    static std::string textAt(const Outcome& o, int column, int row, int length) {
        std::string text;
        for (int i = 0; i < length; ++i) {
            const uint8_t tile = tileAt(o, column + i, row);
            text += tile < demofont::fontGlyphCount ? demofont::fontCharacters[tile] : '?';
        }
        return text;
    }

    std::map<std::string, unsigned> labels;
};

TEST_F(Game, AttractModeShowsTheTitleThenTheScoreTableThenPlaysItselfInSilence) {
    const Outcome title = run("title", 100, "");
    EXPECT_EQ(textAt(title, 8, 6, 12), "DEEP LANTERN");
    EXPECT_EQ(textAt(title, 10, 0, 8), "HI-SCORE");
    EXPECT_EQ(textAt(title, 1, 35, 9), "CREDIT 00");

    const Outcome table = run("table", 500, "");
    EXPECT_EQ(textAt(table, 8, 5, 11), "SCORE TABLE");
    const struct {
        int row;
        const char* name;
        const char* points;
        const char* firstTile;
    } lines[] = {
        {9, "GULPER", "30 POINTS", "TILE_GULPER_A_TL"},
        {13, "SPINDLE", "20 POINTS", "TILE_SPINDLE_A_TL"},
        {17, "DRIFTER", "10 POINTS", "TILE_DRIFTER_A_TL"},
    };
    for (const auto& line : lines) {
        EXPECT_EQ(textAt(table, 9, line.row, int(std::strlen(line.name))), line.name);
        EXPECT_EQ(textAt(table, 9, line.row + 1, 9), line.points);
        EXPECT_EQ(tileAt(table, 5, line.row), label(line.firstTile)) << line.name;  // its creature in front
    }
    EXPECT_EQ(table.memory[0x4FF0 + 2 * 7], label("SPRITE_MANTA_A") << 2);  // the manta, a sprite

    const Outcome demo = run("demo", 900, "");
    EXPECT_EQ(var(demo, "demo"), 1);
    EXPECT_EQ(var(demo, "mode"), label("MODE_PLAY"));
    EXPECT_EQ(demo.memory[0x5001], 0);  // the attract mode is silent
    EXPECT_EQ(bcd(demo, "high_score"), 0u) << "the demo's points are not a high score";
}

// Starting needs the credits: one a player.
TEST_F(Game, CoinsAndStartButtonsBeginAGameWithThreePods) {
    const struct {
        const char* name;
        const char* script;
        unsigned mode;
        int players;
        uint8_t credits;
    } cases[] = {
        {"no_coin", "20 down 1\n21 up 1\n", 0 /* attract */, 0, 0x00},
        {"one_coin_two_players", "10 down 3\n11 up 3\n20 down 2\n21 up 2\n", 1 /* credited */, 0, 0x01},
        {"one_player", kCoinAndStart, 2 /* get ready */, 1, 0x00},
        {"two_players", "10 down 3\n11 up 3\n14 down 3\n15 up 3\n16 down 3\n17 up 3\n20 down 2\n21 up 2\n",
         2, 2, 0x01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(c.name, 60, c.script);
        EXPECT_EQ(var(o, "mode"), c.mode);
        EXPECT_EQ(var(o, "credits"), c.credits);
        if (c.mode == 1) {  // waiting for a start: what one credit allows
            EXPECT_EQ(textAt(o, 3, 13, 22), "PRESS 1 FOR ONE PLAYER");
            EXPECT_EQ(textAt(o, 3, 15, 23), std::string(23, ' '));
        }
        if (c.players == 0) continue;
        EXPECT_EQ(var(o, "players"), c.players);
        EXPECT_EQ(var(o, "pods"), 3);
        EXPECT_EQ(var(o, "player2_saved", label("pods") - label("player")), 3);
        EXPECT_EQ(var(o, "wave"), 1);
        EXPECT_EQ(var(o, "creatures_left"), 24);
        EXPECT_EQ(bcd(o, "score"), 0u);
        EXPECT_EQ(textAt(o, 9, label("MESSAGE_ROW") + 1, 9), "GET READY");
        EXPECT_EQ(textAt(o, 10, label("MESSAGE_ROW"), 8), "PLAYER 1");
        // Two pods in reserve under the sea floor, the one in play as a sprite.
        EXPECT_EQ(tileAt(o, 1, 34), label("TILE_LIFE"));
        EXPECT_EQ(tileAt(o, 2, 34), label("TILE_LIFE"));
        EXPECT_EQ(tileAt(o, 3, 34), label("SPACE_TILE"));
        EXPECT_EQ(o.memory[0x4FF0], label("SPRITE_POD") << 2);
        EXPECT_EQ(o.memory[0x5001], 1);  // sound on for a game
    }
}

// Pixel (x, y) of the screenshot against palette byte `colour` of the game's art.
bool showsColour(const RgbImage& picture, int x, int y, uint8_t colour) {
    auto level = [](int bits, int w0, int w1, int w2) {
        return (bits & 1 ? w0 : 0) + (bits & 2 ? w1 : 0) + (bits & 4 ? w2 : 0);
    };
    const uint8_t* rgb = picture.at(x, y);
    return rgb[0] == level(colour & 7, 33, 71, 151) && rgb[1] == level(colour >> 3 & 7, 33, 71, 151) &&
           rgb[2] == level(colour >> 6, 71, 151, 0);
}

TEST_F(Game, AHitScoresTheTablesPointsInPackedDecimalAndTheScoreRowShowsThem) {
    // One beam, fired early in the first wave, straight up from the start.
    const Outcome o = run("hit", 260, std::string(kCoinAndStart) + "200 down 1\n202 up 1\n");
    ASSERT_EQ(var(o, "mode"), label("MODE_PLAY"));
    // Exactly one creature is gone; its row decides the points.
    static const unsigned pointsOfRow[4] = {30, 20, 10, 10};
    int gone = -1;
    for (int k = 0; k < 24; ++k) {
        const uint8_t entry = var(o, "grid", k);
        if (entry == label("GRID_HOME")) continue;
        EXPECT_EQ(gone, -1) << "a second creature is gone: " << k;
        gone = k;
    }
    ASSERT_NE(gone, -1) << "the beam hit nothing";
    const unsigned points = pointsOfRow[gone / 6];
    EXPECT_EQ(bcd(o, "score"), points);
    EXPECT_EQ(var(o, "score", 2), ((points / 10) << 4) | (points % 10));  // packed, not binary
    EXPECT_EQ(bcd(o, "high_score"), points);

    // The score row of the picture: six cells from column 1 of row 1, the
    // leading zeros blank, drawn in the white text colours.
    RgbImage picture;
    ASSERT_TRUE(readRgbPng(o.picture.string(), &picture));
    // The colours as the game's art names them, the glyphs as its set holds them.
    const romset_tool::ColourTable colours = romset_tool::readColoursFile(KELVORAN_GAME_ART_DIR "/colours.txt");
    const auto& set = colours.sets.at(label("SET_WHITE_TEXT"));
    std::vector<uint8_t> tiles(256 * 64);
    Board::decodeTiles(readFile(fs::path(KELVORAN_GAME_ROM_DIR) / "zentomax.5e").data(), tiles.data());
    const std::string shown = std::string(6 - std::to_string(points).size(), ' ') + std::to_string(points);
    for (int place = 0; place < 6; ++place) {
        const uint8_t* glyph = &tiles[64 * size_t(demofont::glyphTile(shown[place]))];
        for (int p = 0; p < 64; ++p) {
            const int x = 8 * (1 + place) + p % 8, y = 8 + p / 8;
            ASSERT_TRUE(showsColour(picture, x, y, colours.palette.at(set.colours[glyph[p]]).paletteByte))
                << "digit " << place << " pixel " << p;
        }
    }
}

TEST_F(Game, LosingEveryPodShowsGameOverAndTheHighScoreStays) {
    // Fire held from the start of play, never steering: the pods go one by one.
    const std::string script = std::string(kCoinAndStart) + "200 down 1\n";
    const Outcome over = run("game_over", 2350, script);
    EXPECT_EQ(var(over, "mode"), label("MODE_GAME_OVER"));
    EXPECT_EQ(var(over, "pods"), 0);
    EXPECT_EQ(textAt(over, 9, 23, 9), "GAME OVER");
    const unsigned final_score = bcd(over, "score");
    EXPECT_GT(final_score, 0u);
    EXPECT_EQ(bcd(over, "high_score"), final_score);

    // Back in the attract mode, then a new game: the high score is kept and shown.
    const Outcome next = run("after_game_over", 2800, script + "2700 up 1\n2720 down 3\n2721 up 3\n2730 down 1\n2731 up 1\n");
    EXPECT_EQ(var(next, "mode"), label("MODE_GET_READY"));
    EXPECT_EQ(bcd(next, "score"), 0u);
    EXPECT_EQ(bcd(next, "high_score"), final_score);
    const std::string high = std::to_string(final_score);
    EXPECT_EQ(textAt(next, 16 - int(high.size()), 1, int(high.size())), high);
}

TEST_F(Game, ARecordedGameReplaysToTheSameMemoryPictureAndSound) {
    // About a minute of play: steering both ways, firing in bursts, a second coin.
    std::string script = "37 down 3\n38 up 3\n45 down 1\n46 up 1\n";
    for (int frame = 200; frame < 3400; frame += 160) {
        script += std::to_string(frame) + " down left\n" + std::to_string(frame + 50) + " up left\n";
        script += std::to_string(frame + 60) + " down 1\n" + std::to_string(frame + 120) + " up 1\n";
        script += std::to_string(frame + 80) + " down right\n" + std::to_string(frame + 140) + " up right\n";
    }
    script += "1500 down up\n1530 up up\n2000 down 3\n2001 up 3\n";
    const Outcome first = run("replay_first", 3500, script);
    const Outcome second = run("replay_second", 3500, script);
    EXPECT_GT(bcd(first, "score"), 0u) << "the recording should hold some play";
    EXPECT_TRUE(first.memory == second.memory);
    EXPECT_TRUE(readFile(first.picture) == readFile(second.picture));
    const auto sound = readFile(first.sound);
    EXPECT_GT(sound.size(), 44u + 3500u * 800u * 2u - 1u);
    EXPECT_TRUE(sound == readFile(second.sound));

    // The random numbers are seeded by the frame of the first coin: a coin a
    // frame later makes another game.
    std::string later = script;
    later.replace(0, std::string("37 down 3\n38 up 3\n").size(), "38 down 3\n39 up 3\n");
    const Outcome other = run("replay_other_seed", 3500, later);
    EXPECT_NE(var(other, "random") | var(other, "random", 1) << 8, var(first, "random") | var(first, "random", 1) << 8);
}

// The attract mode left alone: the frame interrupt is taken every frame, the
// stack stays shallow, the program ROM and the vector table are untouched.
// 20,000 frames here; scripts/game-soak.sh sets KELVORAN_GAME_SOAK_FRAMES to
// run the same checks over 100,000.
TEST_F(Game, AttractModeLeftAloneStaysOnCourse) {
    const char* setting = std::getenv("KELVORAN_GAME_SOAK_FRAMES");
    const int frames = setting != nullptr ? std::atoi(setting) : 20000;
    ASSERT_GT(frames, 0);
    const Outcome o = run("soak", frames, "");
    const unsigned counted = var(o, "frame_count") | var(o, "frame_count", 1) << 8;
    // A 16-bit count: only the start-up frames before the first interrupt are missing.
    EXPECT_LE((unsigned(frames) - counted) & 0xFFFF, 4u) << counted;
    for (unsigned a = label("RAM_END"); a < 0x4F80; ++a) {
        if (a >= label("VECTOR_TABLE") && a <= label("VECTOR_TABLE") + 256) continue;
        ASSERT_EQ(o.memory[a], 0) << "stack or stray write at " << a;
    }
    for (unsigned entry = 0; entry < 256; entry += 2) {
        const unsigned address = label("VECTOR_TABLE") + entry;
        ASSERT_EQ(o.memory[address] | o.memory[address + 1] << 8, label("frame_interrupt")) << entry;
    }
    std::vector<uint8_t> program;
    for (const char* name : {"zentomax.6e", "zentomax.6f", "zentomax.6h", "zentomax.6j"}) {
        const auto part = readFile(fs::path(KELVORAN_GAME_ROM_DIR) / name);
        program.insert(program.end(), part.begin(), part.end());
    }
    ASSERT_EQ(program.size(), 0x4000u);
    EXPECT_TRUE(std::equal(program.begin(), program.end(), o.memory.begin()));
}

}  // namespace
