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

    // The colour set of the cell at (column, row).
    static uint8_t setAt(const Outcome& o, int column, int row) { return o.memory[0x4400 + cellOf(column, row)]; }
    static int cellOf(int column, int row) {
        if (row < 2) return 960 + 32 * row + 30 - column;
        if (row >= 34) return 32 * (row - 34) + 30 - column;
        return 32 * (29 - column) + row - 2;
    }

    // The set a tile of the sea takes where the light is full: the first of
    // its three (lit, dim, remembered).
    unsigned litSetOf(uint8_t tile) {
        const struct {
            const char *first, *last, *set;
        } kinds[] = {
            {"TILE_WATER_A", "TILE_WATER_D", "SET_WATER"},
            {"TILE_ROCK_TOP", "TILE_SAND", "SET_ROCK"},
            {"TILE_WEED", "TILE_CORAL", "SET_WEED"},
            {"TILE_SHELL_PEARL", "TILE_SHELL_OPEN", "SET_SHELL"},
        };
        for (const auto& kind : kinds)
            if (tile >= label(kind.first) && tile <= label(kind.last)) return label(kind.set);
        return label("SET_WATER");  // text and spaces in the sea
    }

    // The light as the game is to draw it, worked out here: about the cell
    // (column, row), a core of radius r - 1 at full light and a ring out to
    // r at the edge (a cell is in a disc of radius k when dx^2 + dy^2 is at
    // most k^2 + k); every other cell of the sea unseen or remembered.
    void expectLight(const Outcome& o, int column, int row, int radius) {
        int lit = 0, dim = 0;
        for (int c = 0; c < 28; ++c)
            for (int r = 4; r <= 33; ++r) {
                const int d = (c - column) * (c - column) + (r - row) * (r - row);
                const unsigned first = litSetOf(tileAt(o, c, r));
                const unsigned set = setAt(o, c, r);
                if (radius >= 1 && d <= (radius - 1) * radius) {
                    EXPECT_EQ(set, first) << "core " << c << "," << r;
                    ++lit;
                } else if (d <= radius * (radius + 1)) {
                    EXPECT_EQ(set, first + 1) << "ring " << c << "," << r;
                    ++dim;
                } else {
                    EXPECT_TRUE(set == label("SET_BLANK") || set == first + 2) << "dark " << c << "," << r << ": " << set;
                }
            }
        EXPECT_GT(lit, 0);
        EXPECT_GT(dim, 0);
    }

    std::map<std::string, unsigned> labels;
};

// Keys that take the first dive's first pearl: play begins at about frame
// 180 with the diver under the boat; up a little, over its ledge, then left
// to the shell at column 3, row 7 (the first depth's sea is always the same).
const char* const kFirstPearl = "200 down up\n204 up up\n205 down left\n300 up left\n";

TEST_F(Game, AttractModeShowsTheTitleTheFieldGuideThenDivesByItselfInSilence) {
    const Outcome title = run("title", 200, "");
    EXPECT_EQ(textAt(title, 8, 6, 12), "DEEP LANTERN");
    EXPECT_EQ(textAt(title, 15, 1, 4), "BEST");
    EXPECT_EQ(textAt(title, 17, 35, 9), "CREDIT 00");
    // The title's light roams the sea floor: lit cells there, none by the words.
    int litLow = 0;
    for (int c = 0; c < 28; ++c) {
        for (int r = 23; r <= 33; ++r) litLow += setAt(title, c, r) == litSetOf(tileAt(title, c, r));
        for (int r = 4; r <= 18; ++r)
            EXPECT_NE(setAt(title, c, r), label("SET_WATER")) << c << "," << r;
    }
    EXPECT_GT(litLow, 5);
    EXPECT_EQ(setAt(title, 8, 6), label("SET_TITLE"));

    const Outcome guide = run("guide", 700, "");
    EXPECT_EQ(textAt(guide, 8, 4, 11), "FIELD GUIDE");
    const struct {
        int row;
        const char* name;
        const char* points;
    } lines[] = {{7, "PEARL", "100"}, {10, "GLIMMER", "25, FILLS THE LAMP"}, {13, "HUNTER", "50, FLASHED AWAY"}};
    for (const auto& line : lines) {
        EXPECT_EQ(textAt(guide, 5, line.row, int(std::strlen(line.name))), line.name);
        EXPECT_EQ(textAt(guide, 5, line.row + 1, int(std::strlen(line.points))), line.points);
    }
    EXPECT_EQ(tileAt(guide, 2, 7), label("TILE_SHELL_PEARL"));  // the pictures in front
    EXPECT_EQ(guide.memory[0x4FF0 + 2 * label("SLOT_GLIMMER")], label("SPRITE_GLIMMER_A") << 2);
    EXPECT_EQ(guide.memory[0x4FF0 + 2 * label("SLOT_HUNTER")], label("SPRITE_HUNTER_A") << 2);
    EXPECT_EQ(textAt(guide, 9, 30, 9), "BEST DIVE");

    const Outcome demo = run("demo", 1300, "");
    EXPECT_EQ(var(demo, "demo"), 1);
    EXPECT_EQ(var(demo, "mode"), label("MODE_PLAY"));
    EXPECT_EQ(demo.memory[0x5001], 0);  // the attract mode is silent
    EXPECT_EQ(bcd(demo, "high_score"), 0u) << "the demo's points are not a high score";
}

// Starting needs the credits: one a diver.
TEST_F(Game, CoinsAndStartButtonsBeginAGameWithThreeDives) {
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
            EXPECT_EQ(textAt(o, 3, 13, 21), "PRESS 1 FOR ONE DIVER");
            EXPECT_EQ(textAt(o, 3, 15, 22), std::string(22, ' '));
        }
        if (c.players == 0) continue;
        EXPECT_EQ(var(o, "players"), c.players);
        EXPECT_EQ(var(o, "dives"), 3);
        EXPECT_EQ(var(o, "player2_saved", label("dives") - label("player")), 3);
        EXPECT_EQ(var(o, "depth"), 1);
        EXPECT_EQ(var(o, "pearls_left"), 3);
        EXPECT_EQ(bcd(o, "score"), 0u);
        EXPECT_EQ(textAt(o, 2, label("MESSAGE_ROW"), 7), "DIVER 1");
        EXPECT_EQ(textAt(o, 19, label("MESSAGE_ROW"), 5), "DEPTH");
        // Two dives in reserve under the sea, the one under way as a sprite.
        EXPECT_EQ(tileAt(o, 1, 34), label("TILE_LIFE"));
        EXPECT_EQ(tileAt(o, 2, 34), label("TILE_LIFE"));
        EXPECT_EQ(tileAt(o, 3, 34), label("SPACE_TILE"));
        EXPECT_EQ(o.memory[0x4FF0], label("SPRITE_DIVER_A") << 2);
        EXPECT_EQ(o.memory[0x5001], 1);  // sound on for a game
    }
}

// The lantern's light against the model above: full oil, a flash, and the
// cells left behind remembered.
TEST_F(Game, TheLanternLightsTheCellsRoundTheDiverByTheirColourSets) {
    // Under the boat, still: the light of a full lamp (radius 4) about the
    // diver's middle cell.
    const Outcome still = run("light_still", 215, kCoinAndStart);
    ASSERT_EQ(var(still, "mode"), label("MODE_PLAY"));
    const int column = (var(still, "diver_x") + 8) / 8, row = (var(still, "diver_y") + 8) / 8;
    EXPECT_EQ(var(still, "lit_radius"), 4);
    expectLight(still, column, row, 4);
    // The diver's sprite is drawn in its own colours, whatever the light.
    EXPECT_EQ(still.memory[0x4FF1], label("SET_DIVER"));

    // A flash: the light widens to 6 and costs oil.
    const Outcome flash = run("light_flash", 222, std::string(kCoinAndStart) + "215 down 1\n216 up 1\n");
    EXPECT_EQ(var(flash, "lit_radius"), label("FLASH_RADIUS"));
    expectLight(flash, column, row, label("FLASH_RADIUS"));
    EXPECT_EQ(var(flash, "lamp"), var(still, "lamp") - label("FLASH_COST"));

    // Swimming down: the light goes along, and where it was is remembered.
    const Outcome moved = run("light_moved", 262, std::string(kCoinAndStart) + "215 down down\n255 up down\n");
    const int movedRow = (var(moved, "diver_y") + 8) / 8;
    ASSERT_GT(movedRow, row + 3);
    expectLight(moved, column, movedRow, 4);
    const uint8_t above = tileAt(moved, column, row - 1);
    EXPECT_EQ(setAt(moved, column, row - 1), litSetOf(above) + 2) << "remembered";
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

TEST_F(Game, APearlScoresInPackedDecimalAndTheScoreRowShowsIt) {
    const Outcome o = run("pearl", 310, std::string(kCoinAndStart) + kFirstPearl);
    ASSERT_EQ(var(o, "mode"), label("MODE_PLAY"));
    EXPECT_EQ(var(o, "pearls_left"), 2);
    EXPECT_EQ(var(o, "pearls_taken"), 1);  // the first of the sea's pearls
    EXPECT_EQ(tileAt(o, 3, 7), label("TILE_SHELL_OPEN"));
    EXPECT_EQ(bcd(o, "score"), 100u);
    EXPECT_EQ(var(o, "score", 1), 0x01);  // packed, not binary
    EXPECT_EQ(var(o, "score", 2), 0x00);
    EXPECT_EQ(bcd(o, "high_score"), 100u);
    EXPECT_EQ(tileAt(o, 8, 34), label("TILE_PEARL_ICON"));  // two left to find
    EXPECT_EQ(tileAt(o, 9, 34), label("TILE_PEARL_ICON"));
    EXPECT_EQ(tileAt(o, 10, 34), label("SPACE_TILE"));

    // The score row of the picture: six cells from column 1 of row 1, the
    // leading zeros blank, drawn in the digits' colours.
    RgbImage picture;
    ASSERT_TRUE(readRgbPng(o.picture.string(), &picture));
    // The colours as the game's art names them, the glyphs as its set holds them.
    const romset_tool::ColourTable colours = romset_tool::readColoursFile(KELVORAN_GAME_ART_DIR "/colours.txt");
    const auto& set = colours.sets.at(label("SET_DIGITS"));
    std::vector<uint8_t> tiles(256 * 64);
    Board::decodeTiles(readFile(fs::path(KELVORAN_GAME_ROM_DIR) / "zentomax.5e").data(), tiles.data());
    const std::string shown = "   100";
    for (int place = 0; place < 6; ++place) {
        const uint8_t* glyph = &tiles[64 * size_t(demofont::glyphTile(shown[place]))];
        for (int p = 0; p < 64; ++p) {
            const int x = 8 * (1 + place) + p % 8, y = 8 + p / 8;
            ASSERT_TRUE(showsColour(picture, x, y, colours.palette.at(set.colours[glyph[p]]).paletteByte))
                << "digit " << place << " pixel " << p;
        }
    }
}

// Below the surface the air runs down, a unit every air_period frames; at
// the surface it comes back; none left loses the dive.
TEST_F(Game, AirRunsDownBelowComesBackAboveAndLosesTheDiveWhenGone) {
    const Outcome down = run("air_down", 400, kCoinAndStart);
    const unsigned period = var(down, "air_period");
    EXPECT_EQ(period, 17u);
    const unsigned used = label("FULL_AIR") - var(down, "air");
    EXPECT_GE(used, (400u - 185u) / period - 1);
    EXPECT_LE(used, (400u - 175u) / period + 1);

    const Outcome up = run("air_up", 520, std::string(kCoinAndStart) + "400 down up\n460 up up\n");
    EXPECT_EQ(var(up, "surfaced"), 1);
    EXPECT_EQ(var(up, "air"), label("FULL_AIR"));

    // Still and with fire held, the first dive ends when the air does.
    const Outcome gone = run("air_gone", 1300, std::string(kCoinAndStart) + "200 down 1\n");
    EXPECT_EQ(var(gone, "mode"), label("MODE_DIVER_LOST"));
    EXPECT_EQ(var(gone, "lost_cause"), label("CAUSE_AIR"));
    EXPECT_EQ(var(gone, "air"), 0);
}

TEST_F(Game, TwoDiversTakeTurnsEachWithTheirOwnDives) {
    // Two credits, a two-diver start, nobody at the keys.
    const std::string script = "10 down 3\n11 up 3\n14 down 3\n15 up 3\n20 down 2\n21 up 2\n";
    const Outcome first = run("turns_first", 500, script);
    EXPECT_EQ(var(first, "current"), 0);
    ASSERT_EQ(var(first, "mode"), label("MODE_PLAY"));
    EXPECT_EQ(textAt(first, 1, 35, 7), "DIVER 1");

    // The first diver's dive ends: the second one's turn, at the boat.
    const Outcome second = run("turns_second", 1500, script);
    const unsigned turn = var(second, "current");
    ASSERT_EQ(turn, 1u) << "the second diver's turn";
    EXPECT_EQ(var(second, "player1_saved", label("dives") - label("player")), 2);
    EXPECT_EQ(var(second, "dives"), 3);
    EXPECT_EQ(var(second, "players"), 2);

    // In the second diver's get-ready its number shows.
    int frame = 0;
    for (frame = 900; frame < 1500; frame += 20) {
        const Outcome o = run("turns_ready", frame, script);
        if (var(o, "mode") == label("MODE_GET_READY") && var(o, "current") == 1 &&
            var(o, "mode_timer") < label("GET_READY_FRAMES")) {  // its sea made, its words up
            EXPECT_EQ(textAt(o, 2, label("MESSAGE_ROW"), 7), "DIVER 2");
            break;
        }
    }
    EXPECT_LT(frame, 1500) << "no get-ready for the second diver";
}

TEST_F(Game, LosingEveryDiveShowsGameOverAndTheHighScoreStays) {
    // Fire held from the start of play, never a stroke: the lamp flashes
    // the hunters off while its oil lasts, and the dives end one by one.
    const std::string script = std::string(kCoinAndStart) + "200 down 1\n";
    int frame = 3000;
    Outcome over;
    for (; frame < 6000; frame += 100) {
        over = run("game_over", frame, script);
        if (var(over, "mode") == label("MODE_GAME_OVER")) break;
    }
    ASSERT_EQ(var(over, "mode"), label("MODE_GAME_OVER"));
    EXPECT_EQ(var(over, "dives"), 0);
    EXPECT_EQ(textAt(over, 9, 12, 9), "GAME OVER");
    EXPECT_EQ(textAt(over, 6, 14, 15), "THE LAMP IS OUT");
    const unsigned final_score = bcd(over, "score");
    EXPECT_GT(final_score, 0u);
    EXPECT_EQ(bcd(over, "high_score"), final_score);
    EXPECT_EQ(textAt(over, 7, 20, 15), "A NEW BEST DIVE");
    const std::string digits = std::to_string(final_score);
    EXPECT_EQ(textAt(over, 17 - int(digits.size()), 16, int(digits.size())), digits);

    // Back in the attract mode, then a new game: the high score is kept and shown.
    const int later = frame + 400;
    const Outcome next = run("after_game_over", later + 60,
                             script + std::to_string(later - 10) + " up 1\n" + std::to_string(later) +
                                 " down 3\n" + std::to_string(later + 1) + " up 3\n" + std::to_string(later + 10) +
                                 " down 1\n" + std::to_string(later + 11) + " up 1\n");
    EXPECT_EQ(var(next, "mode"), label("MODE_GET_READY"));
    EXPECT_EQ(bcd(next, "score"), 0u);
    EXPECT_EQ(bcd(next, "high_score"), final_score);
    EXPECT_EQ(textAt(next, 26 - int(digits.size()), 1, int(digits.size())), digits);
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
