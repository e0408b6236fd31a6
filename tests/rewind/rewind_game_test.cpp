// Rewinding our game: each step back shows the earlier frame exactly as it
// was first shown, and play resumed from there is the unbroken run again.
#include <gtest/gtest.h>

#include "game_run.h"
#include "rewind/rewind_history.h"

namespace {

using namespace gamerun;

TEST(RewindGame, StepsBackThroughTheFramesShownAndGoesOnAsTheUnbrokenRun) {
    constexpr int kPlayed = 420, kBack = 250, kEnd = 560;  // kBack crosses two keyframes
    const std::vector<Shown> unbroken = unbrokenRun(kEnd);

    auto emulator = openGame();
    rewinding::RewindHistory history(3600, 32u << 20);
    // The state before each frame, its inputs in place (as the program keeps
    // it: after the keys, before the frame).
    for (int frame = 0; frame < kPlayed; ++frame) {
        emulator->setInputs(inputsOf(frame));
        history.push(emulator->saveState());
        emulator->runFrame();
    }
    // As the program does: the top is the state before the frame shown; a
    // step takes it off and runs the frame below from its state again, with
    // the inputs that state holds.
    int shownFrame = kPlayed - 1;
    std::vector<uint8_t> dropped;
    for (int step = 0; step < kBack; ++step) {
        ASSERT_TRUE(history.pop(&dropped));
        ASSERT_NE(history.top(), nullptr);
        std::string reason;
        ASSERT_TRUE(emulator->loadState(history.top()->data(), history.top()->size(), &reason)) << reason;
        emulator->runFrame();
        --shownFrame;
        ASSERT_EQ(shownBy(*emulator), unbroken[shownFrame]) << "step back " << step + 1;
    }
    for (int frame = shownFrame + 1; frame < kEnd; ++frame) {
        emulator->setInputs(inputsOf(frame));
        history.push(emulator->saveState());
        emulator->runFrame();
        ASSERT_EQ(shownBy(*emulator), unbroken[frame]) << "frame " << frame << " after the rewind";
    }
}

TEST(RewindGame, SixtySecondsOfPlayFitInThirtyTwoMegabytes) {
    auto emulator = openGame();
    rewinding::RewindHistory history(3600, 32u << 20);
    for (int frame = 0; frame < 3600; ++frame) {
        history.push(emulator->saveState());
        runFrame(*emulator, frame);
    }
    EXPECT_EQ(history.frames(), 3600u);
    EXPECT_LE(history.bytes(), 32u << 20);
}

}  // namespace
