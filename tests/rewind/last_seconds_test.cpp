// The last-seconds clip's frames, rebuilt on a worker's own machine from the
// rewind history's oldest state and the inputs kept beside it, are the frames
// the game played: the same pictures pixel for pixel and the same sound,
// across a rewind, with a history longer than the clip, and from a reset on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/last_seconds_clip.h"
#include "app/rewind_keys.h"
#include "cpu/cpu.h"
#include "emulator/emulator.h"
#include "game_run.h"
#include "shell/player_settings.h"

namespace {

struct Frame {
    std::vector<uint32_t> picture;
    std::vector<int16_t> sound;
    bool operator==(const Frame&) const = default;
};

Frame frameOf(const uint32_t* picture, const int16_t* sound) {
    return {{picture, picture + Emulator::kPictureWidth * Emulator::kPictureHeight},
            {sound, sound + Emulator::kSamplesPerFrame}};
}

struct Case {
    const char* name;
    int frames;          // played
    int rewindAt;        // frames played when the rewind key is held (-1: never)
    int rewindFrames;    // how many it steps back
    int resetAt;         // frames played when the CPU is reset (-1: never)
    size_t clipFrames;   // the clip's length
};

TEST(LastSecondsClip, RebuiltFramesAreThoseThatWerePlayed) {
    if (!kCpuPerThread) GTEST_SKIP() << "one machine at a time in this build";
    const Case cases[] = {
        {"history shorter than the clip, a rewind in it", 700, 400, 90, -1, 610},
        {"history longer than the clip", 2300, -1, 0, -1, LastSecondsClip::kFrames},
        {"a reset: the clip starts there", 900, 300, 30, 500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = gamerun::openGame();
        ASSERT_NE(core, nullptr);
        RewindKeys rewind;
        std::string said;
        const RewindKeys::Reporter report = [&](const std::string& text) { said += text + "\n"; };
        shell::PlayerSettings settings;
        settings.rewind = true;
        settings.rewindSeconds = 60;
        rewind.configure(settings, report);
        ASSERT_TRUE(rewind.enabled());

        // As the program plays: the inputs, the state kept, the frame. A
        // step back takes the frame shown off what was played.
        std::vector<Frame> played;
        for (int frame = 0; frame < c.frames; ++frame) {
            if (frame == c.rewindAt) {
                for (int step = 0; step < c.rewindFrames; ++step) {
                    ASSERT_TRUE(rewind.stepBack(*core, report));
                    played.pop_back();
                    ASSERT_EQ(frameOf(core->picture(), core->sound()), played.back()) << "stepped back to";
                }
            }
            if (frame == c.resetAt) {
                core->reset();
                rewind.markBreak();
            }
            // After a reset the schedule starts again: a coin, a start, play.
            core->setInputs(gamerun::inputsOf(c.resetAt >= 0 && frame >= c.resetAt ? frame - c.resetAt : frame));
            rewind.keep(*core, report);
            core->runFrame();
            played.push_back(frameOf(core->picture(), core->sound()));
        }
        ASSERT_EQ(said, "");

        LastSecondsClip::Replay replay;
        replay.romSet = KELVORAN_GAME_ROM_DIR;
        ASSERT_TRUE(rewind.replay(LastSecondsClip::kFrames, &replay.state, &replay.notes, &replay.lead, report));
        // The worker's machine, opened while the playing one is open.
        std::vector<Frame> rebuilt;
        std::string error;
        bool done = false;
        std::thread worker([&] {
            std::string opening;
            auto own = Emulator::open(replay.romSet, &opening);
            if (own == nullptr) {
                error = opening;
                return;
            }
            done = LastSecondsClip::rebuild(
                *own, replay,
                [&](const uint32_t* picture, const int16_t* samples, size_t count) {
                    EXPECT_EQ(count, Emulator::kSamplesPerFrame);
                    rebuilt.push_back(frameOf(picture, samples));
                    return true;
                },
                &error);
        });
        worker.join();
        ASSERT_TRUE(done) << error;
        ASSERT_EQ(rebuilt.size(), c.clipFrames);
        ASSERT_LE(rebuilt.size(), played.size());
        const size_t first = played.size() - rebuilt.size();
        int moving = 0;
        for (size_t i = 0; i < rebuilt.size(); ++i) {
            ASSERT_EQ(rebuilt[i].picture, played[first + i].picture) << "picture of clip frame " << i;
            ASSERT_EQ(rebuilt[i].sound, played[first + i].sound) << "sound of clip frame " << i;
            if (i > 0) moving += rebuilt[i].picture != rebuilt[i - 1].picture;
        }
        EXPECT_GT(moving, static_cast<int>(rebuilt.size()) / 4) << "the game hardly moved: the comparison shows little";
    }
}

}  // namespace
