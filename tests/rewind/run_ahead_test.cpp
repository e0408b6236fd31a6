// Run-ahead through the Emulator: each frame shows the picture and plays the
// sound of the unbroken run's frame n later, while the machine itself stays
// on the unbroken run.
#include <gtest/gtest.h>

#include "game_run.h"

namespace {

using namespace gamerun;

bool sameInputs(const FrameInputs& a, const FrameInputs& b) {
    return a.up == b.up && a.down == b.down && a.left == b.left && a.right == b.right && a.button1 == b.button1 &&
           a.button2 == b.button2 && a.button3 == b.button3;
}

TEST(RunAhead, ShowsAndPlaysTheUnbrokenRunsFrameNFramesLater) {
    constexpr int kFrames = 400;
    const std::vector<Shown> unbroken = unbrokenRun(kFrames + Emulator::kMaxRunAhead);
    for (int ahead = 1; ahead <= Emulator::kMaxRunAhead; ++ahead) {
        SCOPED_TRACE("run-ahead " + std::to_string(ahead));
        auto emulator = openGame();
        emulator->setRunAhead(ahead);
        int compared = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            runFrame(*emulator, frame);
            const uint32_t memory = crcOf(emulator->memory(), 65536);
            ASSERT_EQ(memory, unbroken[frame].memory) << "the machine left the unbroken run at frame " << frame;
            // The frames ahead ran with the inputs held now: they match while
            // the unbroken run held the same.
            bool steady = true;
            for (int k = 1; k <= ahead; ++k) steady = steady && sameInputs(inputsOf(frame + k), inputsOf(frame));
            if (!steady) continue;
            const Shown shown = shownBy(*emulator);
            ASSERT_EQ(shown.picture, unbroken[frame + ahead].picture) << "frame " << frame;
            ASSERT_EQ(shown.sound, unbroken[frame + ahead].sound) << "frame " << frame;
            ++compared;
        }
        EXPECT_GT(compared, kFrames * 3 / 4);
    }
}

}  // namespace
