// Our game's high score from one run to the next, through the Emulator and
// the entry the build ships: a game played to a score and quit; at the next
// start the attract screen shows that score, as the machine that set it did.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "emulator/emulator.h"
#include "highscore/high_score_keeper.h"
#include "state/quick_slot.h"

namespace {

namespace fs = std::filesystem;
using namespace highscore;

constexpr uint16_t kHighScore = 0x4C10;

// A coin, a one-player start, then fire held and never a stroke: the dives
// end one by one (game over near frame 3960, the attract mode after 4260).
FrameInputs playedInputs(int frame) {
    FrameInputs inputs;
    inputs.button3 = frame >= 10 && frame < 12;
    inputs.button1 = (frame >= 20 && frame < 22) || (frame >= 200 && frame < 4300);
    return inputs;
}

std::unique_ptr<Emulator> openGame() {
    std::string error;
    auto emulator = Emulator::open(KELVORAN_GAME_ROM_DIR, &error);
    EXPECT_NE(emulator, nullptr) << error;
    return emulator;
}

HighScoreEntry shippedEntry(const Emulator& emulator) {
    const auto identity = state::recordedRomSet(emulator.saveState());
    EXPECT_TRUE(identity);
    std::vector<std::string> problems;
    auto entry = findHighScoreEntry({KELVORAN_HIGHSCORE_DIR}, state::identityTag(*identity), &problems);
    EXPECT_TRUE(problems.empty()) << problems[0];
    EXPECT_TRUE(entry) << "no shipped entry names the game's set";
    return entry.value_or(HighScoreEntry{});
}

unsigned packedDecimal(const uint8_t* bytes) {
    unsigned value = 0;
    for (int i = 0; i < 3; ++i) value = value * 100 + (bytes[i] >> 4) * 10 + (bytes[i] & 15);
    return value;
}

// The attract screen's BEST heading and the score beside it: columns 15 to
// 25 of the second row of cells.
std::vector<uint32_t> highScoreCells(const Emulator& emulator) {
    std::vector<uint32_t> cells;
    for (int y = 8; y < 16; ++y)
        for (int x = 120; x < 208; ++x) cells.push_back(emulator.picture()[y * Emulator::kPictureWidth + x]);
    return cells;
}

TEST(HighScoreGame, APlayedHighScoreIsOnTheAttractScreenAtTheNextStart) {
    const fs::path data = fs::temp_directory_path() / ("kelvoran-hiscore-game-" + std::to_string(getpid()));
    fs::remove_all(data);
    unsigned played = 0;
    std::vector<uint32_t> shownWhenSet;
    {
        auto emulator = openGame();
        HighScoreKeeper keeper(shippedEntry(*emulator), savedScoresPath(data, "game"));
        for (int frame = 0; frame < 4350; ++frame) {
            emulator->setInputs(playedInputs(frame));
            emulator->runFrame();
        }
        played = packedDecimal(emulator->memory() + kHighScore);
        ASSERT_GT(played, 0u);
        shownWhenSet = highScoreCells(*emulator);  // the attract mode after the game
        std::string error;
        ASSERT_TRUE(keeper.save(emulator->memory(), &error)) << error;
    }
    auto emulator = openGame();
    HighScoreKeeper keeper(shippedEntry(*emulator), savedScoresPath(data, "game"));
    std::string message;
    keeper.readSaved(&message);
    EXPECT_EQ(message, "");
    int restoredAfter = -1;
    for (int frame = 0; frame < 100; ++frame) {
        emulator->runFrame();
        const bool restored = keeper.afterFrame(emulator->memory(), [&](uint16_t a, const uint8_t* b, size_t n) {
            emulator->writeMemory(a, b, n);
        });
        if (restored) restoredAfter = frame;
    }
    EXPECT_EQ(restoredAfter, 0) << "the game sets its marker before its first frame ends";
    EXPECT_EQ(packedDecimal(emulator->memory() + kHighScore), played);
    EXPECT_EQ(highScoreCells(*emulator), shownWhenSet);

    // Without the keeper (a replay of a recording) the game starts from zero.
    emulator.reset();
    auto replay = openGame();
    for (int frame = 0; frame < 100; ++frame) replay->runFrame();
    EXPECT_EQ(packedDecimal(replay->memory() + kHighScore), 0u);
    EXPECT_NE(highScoreCells(*replay), shownWhenSet);
    fs::remove_all(data);
}

}  // namespace
