// The kit's example game, built with sdcc, played in the headless runner:
// the title, a start on button 3, the score a lit lamp earns, a lamp lit
// again with button 2, and the game over when the moths have put out every
// lamp. The game's variables are read where the linker's map puts them; the
// lamps' light is read from the screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/kit_run.h"

namespace {

namespace fs = std::filesystem;
using namespace kit_test;

const fs::path build = fs::path(KELVORAN_KIT_LAMPLIGHTER) / "build";
const fs::path romSet = build / "lamplighter";

// Started on frame 70; with no other key the moths win, round 2 brings a
// third moth, and the street is dark before frame 2000 (four seconds of
// game over, then the title again).
const std::string start = "70 down 3\n72 up 3\n";

class Lamplighter : public ::testing::Test {
protected:
    std::map<std::string, unsigned> symbols = readMapSymbols(build / "lamplighter.map");
    std::map<std::string, unsigned> art = readDefines(build / "art.h");

    unsigned byte(const Outputs& run, const char* name) { return run.memory.at(symbols.at(name)); }
    unsigned word(const Outputs& run, const char* name) {
        const unsigned address = symbols.at(name);
        return run.memory.at(address) | run.memory.at(address + 1) << 8;
    }
    // The middle of lamp n's glass, in column 3 + 4 n of the heads' row 24:
    // yellow when lit, grey when dark.
    bool lampLooksLit(const Outputs& run, int lamp) {
        const uint8_t* p = run.screen.at(8 * (3 + 4 * lamp) + 3, 8 * 24 + 3);
        return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0x00;
    }
    int litOnScreen(const Outputs& run) {
        int n = 0;
        for (int lamp = 0; lamp < 6; ++lamp) n += lampLooksLit(run, lamp);
        return n;
    }
};

TEST_F(Lamplighter, TitlePlayGameOverAndTheTitleAgain) {
    enum { title, play, over };
    const Outputs atTitle = runSet(romSet, 60, "", "lamplighter_title");
    EXPECT_EQ(byte(atTitle, "game_state"), unsigned(title));
    EXPECT_EQ(litOnScreen(atTitle), 6);
    // The title's moth drifts right, a pixel a frame.
    const Outputs later = runSet(romSet, 90, "", "lamplighter_title_later");
    EXPECT_EQ(uint8_t(atTitle.memory[0x5060] - later.memory[0x5060]), 30);
    // "LAMPLIGHTER" at column 8 of row 6: the main area's cells go column by
    // column from the right, 32 a column, from row 2.
    const std::string name = "LAMPLIGHTER";
    for (size_t i = 0; i < name.size(); ++i) {
        EXPECT_EQ(atTitle.memory[0x4000 + 32 * (29 - (8 + int(i))) + 6 - 2], uint8_t(name[i])) << i;
    }

    const Outputs playing = runSet(romSet, 600, start, "lamplighter_play");
    EXPECT_EQ(byte(playing, "game_state"), unsigned(play));
    EXPECT_EQ(byte(playing, "lamps_lit"), 6u);
    // Eight seconds of six lamps, less the moment before the start.
    EXPECT_GE(word(playing, "score"), 6u * 8);
    EXPECT_EQ(word(playing, "high_score"), word(playing, "score"));

    const Outputs ended = runSet(romSet, 2000, start, "lamplighter_over");
    EXPECT_EQ(byte(ended, "game_state"), unsigned(over));
    EXPECT_EQ(byte(ended, "lamps_lit"), 0u);
    EXPECT_EQ(byte(ended, "night_round"), 2u);
    EXPECT_EQ(litOnScreen(ended), 0);
    EXPECT_GT(word(ended, "score"), word(playing, "score"));

    // Back at the title the high score stays; the street is lit again.
    const Outputs again = runSet(romSet, 2600, start, "lamplighter_again");
    EXPECT_EQ(byte(again, "game_state"), unsigned(title));
    EXPECT_EQ(word(again, "high_score"), word(ended, "score"));
    EXPECT_EQ(litOnScreen(again), 6);
}

// At frame 1400 lamp 3 is dark: walking right to it and climbing lights it
// again, for 10 points, in its cells' colour sets and on the screen.
TEST_F(Lamplighter, ClimbingToADarkLampLightsIt) {
    const std::string light = start + "1400 down right\n1410 up right\n1420 down 2\n1422 up 2\n";
    const Outputs left = runSet(romSet, 1470, start, "lamplighter_unlit");
    const Outputs lit = runSet(romSet, 1470, light, "lamplighter_lit");
    ASSERT_FALSE(lampLooksLit(left, 3));
    EXPECT_TRUE(lampLooksLit(lit, 3));
    EXPECT_EQ(byte(lit, "lamps_lit"), byte(left, "lamps_lit") + 1);
    EXPECT_GE(word(lit, "score"), word(left, "score") + 10);
    const unsigned headCell = 32 * (29 - 15) + 24 - 2;
    EXPECT_EQ(left.memory[0x4400 + headCell], art.at("SET_lamp_dark"));
    EXPECT_EQ(lit.memory[0x4400 + headCell], art.at("SET_lamp_lit"));
    // The lamplighter is back on the pavement under it.
    EXPECT_EQ(lit.memory[0x5060 + 2 * 4 + 1], uint8_t(271 - (8 * 31 - 16)));
}

// Button 1 with a moth low over the lamplighter (one is, from frame 440 on)
// sends it off for 5 points; each event sounds on its own voice: the start
// on voice 0, the shoo on voice 2.
TEST_F(Lamplighter, ShooingAMothScoresAndEachEventSounds) {
    const Outputs started = runSet(romSet, 80, start, "lamplighter_start_sound");
    EXPECT_EQ(started.memory[0x5045], art.at("WAVE_organ"));
    EXPECT_NE(started.memory[0x5055], 0) << "voice 0 plays";

    const Outputs plain = runSet(romSet, 503, start, "lamplighter_no_shoo");
    const Outputs shooed = runSet(romSet, 503, start + "500 down 1\n501 up 1\n", "lamplighter_shoo");
    EXPECT_EQ(word(shooed, "score"), word(plain, "score") + 5);
    EXPECT_EQ(shooed.memory[0x5045 + 5 * 2], art.at("WAVE_pulse"));
    EXPECT_NE(shooed.memory[0x505F], 0) << "voice 2 plays";
    EXPECT_EQ(plain.memory[0x505F], 0) << "voice 2 silent without a shoo";
}

}  // namespace
