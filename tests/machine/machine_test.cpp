// The Machine's order of work: construction, destruction, the clean-up of a
// construction that fails part-way, and the steps and early exits of a frame.
// The collaborators are stand-ins that log each call (fake_collaborators.h).
#include "machine/machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "machine/fake_collaborators.h"
#include "romset/rom_source.h"
#include "sound/sound_device.h"

namespace {

using Events = std::vector<std::string>;

// The stand-in Board reads nothing; a set handed over in memory only has to exist.
class UnreadSource : public romset::RomSource {
public:
    romset::RomRead read(const char*, void*, size_t) override { return {}; }
};

// The log of a complete construction. The failure test cuts this list at the failing step, so a
// step added to or moved in the constructor must change here too.
const Events kConstruction{"Board",    "createDisplay", "createSurfaces", "Renderer",
                           "CpuDriver", "SoundDevice",  "uploadPalette"};

class MachineTest : public testing::Test {
protected:
    void SetUp() override {
        // The script and its log are global, so they are cleared on both sides of a test.
        fake::reset();
        platform.counter.setAutoAdvance(1);  // lets each wait run out by itself
    }
    void TearDown() override { fake::reset(); }

    // Built on the heap so that a test can destroy the machine at a chosen moment with reset() and
    // then read the log.
    std::unique_ptr<Machine> build() {
        return std::make_unique<Machine>(platform, reinterpret_cast<platform::HWND>(0x10));
    }
    // The log from index `start` to its end; `start` is a size taken earlier and must not exceed
    // the present one, so the log must not be cleared in between.
    Events eventsSince(size_t start) const {
        return Events(fake::script.events.begin() + static_cast<long>(start), fake::script.events.end());
    }

    // A fixture member, so it outlives the machine that a test holds in a local variable.
    fake::TestPlatform platform;
};

TEST_F(MachineTest, BuildsInOrderStartsTheClockLastAndTearsDownBoardAfterItsUsers) {
    auto machine = build();
    EXPECT_EQ(fake::script.events, kConstruction);
    EXPECT_EQ(platform.counter.samples(), 2) << "clock start samples the counter twice";
    // One sixtieth of a second in counter ticks: 1000000 / 60 = 16666.67, cut to 16666.
    EXPECT_EQ(machine->clock.normalFramePeriod, 16666);
    EXPECT_EQ(theMachine, nullptr) << "publishing is WinMain's business";
    ASSERT_NE(machine->board, nullptr);
    EXPECT_NE(machine->renderer, nullptr);
    EXPECT_NE(machine->cpuDriver, nullptr);
    EXPECT_NE(machine->soundDevice, nullptr);

    size_t before = fake::script.events.size();
    machine.reset();
    // The renderer and the CPU driver leave no entry when they go, so this list fixes only the
    // order of the sound device, the board and the display.
    EXPECT_EQ(eventsSince(before), (Events{"~SoundDevice", "~Board", "releaseDisplay", "~Display"}));
}

TEST_F(MachineTest, DestructionSkipsPartsThatAreMissing) {
    auto machine = build();
    delete machine->soundDevice;
    // Without the null the destructor would delete the same device a second time.
    machine->soundDevice = nullptr;
    // Taken after the delete by hand, which logs its own "~SoundDevice".
    size_t before = fake::script.events.size();
    machine.reset();
    EXPECT_EQ(eventsSince(before), (Events{"~Board", "releaseDisplay", "~Display"}));
}

// Each step that can fail stops construction there; what was built is released
// (the display last, so the desktop is back) before the message leaves. The same
// holds whether the set is named by path or handed over as a source.
TEST_F(MachineTest, FailedConstructionReleasesWhatWasBuiltBeforeTheMessageLeaves) {
    struct Case {
        std::string step;
        Events cleanUp;
    };
    // The display's release is expected even when Board fails, before createDisplay has run, so it
    // must cope with nothing having been created. A failed SoundDevice has no "~SoundDevice", as
    // an object whose constructor throws is never destroyed; once uploadPalette fails, it exists
    // and goes first.
    const Case cases[] = {
        {"Board", {"releaseDisplay", "~Display"}},
        {"createDisplay", {"~Board", "releaseDisplay", "~Display"}},
        {"createSurfaces", {"~Board", "releaseDisplay", "~Display"}},
        {"SoundDevice", {"~Board", "releaseDisplay", "~Display"}},
        {"uploadPalette", {"~SoundDevice", "~Board", "releaseDisplay", "~Display"}},
    };
    UnreadSource source;
    for (const Case& c : cases) {
        // The two low bits give the four combinations: bit 0 picks the kind of exception, bit 1
        // the constructor. Variant 3 is out of memory with a source.
        for (int variant = 0; variant < 4; ++variant) {
            bool badAlloc = variant & 1;
            bool fromSource = variant & 2;
            SCOPED_TRACE(c.step + (badAlloc ? " (out of memory)" : "") + (fromSource ? " (from a source)" : ""));
            fake::reset();
            // Made anew for each variant, so its sample count starts at 0 for the last check.
            fake::TestPlatform freshPlatform;
            fake::script.throwAt = c.step;
            fake::script.throwBadAlloc = badAlloc;
            std::string caught;
            try {
                auto machine = fromSource ? std::make_unique<Machine>(freshPlatform, nullptr, source)
                                          : std::make_unique<Machine>(freshPlatform, nullptr);
                ADD_FAILURE() << "construction should have failed";
            } catch (const char* message) {
                caught = message;
            } catch (const std::bad_alloc&) {
                // Running out of memory must come through as bad_alloc, not turned into a message.
                caught = "bad_alloc";
            }
            EXPECT_EQ(caught, badAlloc ? "bad_alloc" : fake::messageFor(c.step));
            Events expected;
            // The failing step logs itself before it throws, so it is included. For
            // "createSurfaces" the whole log is Board, createDisplay, createSurfaces, ~Board,
            // releaseDisplay, ~Display.
            for (const std::string& step : kConstruction) {
                expected.push_back(step);
                if (step == c.step) break;
            }
            expected.insert(expected.end(), c.cleanUp.begin(), c.cleanUp.end());
            EXPECT_EQ(fake::script.events, expected);
            EXPECT_EQ(freshPlatform.counter.samples(), 0) << "the clock starts only after every step";
        }
    }
}

TEST_F(MachineTest, FrameRunsItsStepsInOrderAndOnlyAFailedCopySkipsWaitAndCount) {
    struct Case {
        PresentOutcome outcome;
        bool waitsAndCounts;
    };
    const Case cases[] = {
        {PresentOutcome::Presented, true},
        {PresentOutcome::LockFailed, true},
        {PresentOutcome::CopyFailed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        fake::reset();
        fake::TestPlatform freshPlatform;
        freshPlatform.counter.setAutoAdvance(1);
        Machine machine(freshPlatform, nullptr);
        // Removes the construction steps, so the log compared below is that of one frame.
        fake::script.events.clear();
        fake::script.outcome = c.outcome;
        int64_t samples = freshPlatform.counter.samples();
        int64_t deadline = machine.clock.paceReference + machine.clock.paceRemaining;

        machine.runFrame();
        // The same four steps are expected for every outcome: the outcome is known only after
        // presentFrame, so it can change just what follows.
        EXPECT_EQ(fake::script.events, (Events{"runSlice", "snapshotRegisters", "updateVoices", "presentFrame"}));
        EXPECT_EQ(machine.clock.frameCount, c.waitsAndCounts ? 1 : 0);
        if (c.waitsAndCounts) {
            // The old deadline has become the reference from which the next period is measured.
            EXPECT_EQ(machine.clock.paceReference, deadline) << "the frame waited out its period";
            // Each sample moves the counter on by one, so its value now is one past the last
            // sample: if that read 20000, value() is 20001. Anything sampling after the count
            // would break the match.
            EXPECT_EQ(machine.clock.rateReference, freshPlatform.counter.value() - 1) << "the count sampled last";
        } else {
            EXPECT_EQ(freshPlatform.counter.samples(), samples) << "no wait and no count: the counter is untouched";
        }
    }
}

TEST_F(MachineTest, WhileEveryCopyFailsFramesRunBackToBackAndTheRateKeepsItsValue) {
    auto machine = build();
    // A value that the frames here would not produce, so any recalculation shows.
    displayedFrameRate = 42;
    fake::script.outcome = PresentOutcome::CopyFailed;
    for (int i = 0; i < 200; ++i) {
        // Over 200 frames this makes 20000000 ticks, or 20 seconds, yet no rate is worked out,
        // because counting is skipped.
        platform.counter.advance(100000);  // far more than a second passes
        machine->runFrame();
    }
    EXPECT_EQ(displayedFrameRate, 42);
    EXPECT_EQ(fake::script.frameRates.back(), 42);
    EXPECT_EQ(machine->clock.frameCount, 0);
}

TEST_F(MachineTest, PresentGetsTheRateAsPublishedByEarlierFrames) {
    auto machine = build();
    for (int i = 0; i < 3; ++i) {
        platform.counter.advance(600000);  // each frame lasts 0.6 s: the second frame closes the window
        machine->runFrame();
    }
    // The rate is handed over before the frame is counted. Frame 1 ends at 0.6 s and frame 2 at
    // 1.2 s, both shown with 0; counting frame 2 publishes 2, which frame 3 is the first to
    // receive. Frame 3 ends only 0.6 s into the new window, so the rate stays 2.
    EXPECT_EQ(fake::script.frameRates, (std::vector<int32_t>{0, 0, 2}));
    EXPECT_EQ(displayedFrameRate, 2);
}

TEST_F(MachineTest, ResetAndTurboReachTheCpuDriverAndTheClock) {
    auto machine = build();
    fake::script.events.clear();
    machine->resetCpu();
    EXPECT_EQ(fake::script.events, Events{"reset"});
    machine->turboOn();
    // A period of 0 leaves nothing to wait for; turboOff brings the normal period back.
    EXPECT_EQ(machine->clock.framePeriod, 0);
    machine->turboOff();
    EXPECT_EQ(machine->clock.framePeriod, 16666);
}

}  // namespace
