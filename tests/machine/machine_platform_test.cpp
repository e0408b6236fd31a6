// The Machine with its real collaborators on the headless backend: what a
// failed start-up leaves behind on the display and the sound device, and how a
// failed lock or copy shapes a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "board/board.h"
#include "board/rom_set_fixture.h"
#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/soft/soft_direct_draw.h"

using namespace platform;

namespace {

// Each check on the call log goes through here, also in the negative, to show that a call was
// never made.
bool logged(const CallLog& calls, const std::string& prefix) { return !calls.matching(prefix).empty(); }

class MachinePlatformTest : public testing::Test {
protected:
    void SetUp() override {
        // Both are globals that outlive a test, so they go back to a known state before each one.
        theMachine = nullptr;
        displayedFrameRate = 0;
        // Each look at the counter moves time on by 100 ticks, so a wait that polls it ends
        // without real time passing.
        platform.counter().setAutoAdvance(100);
    }
    HWND window = reinterpret_cast<HWND>(0x10);
    RomSetFixture roms;
    HeadlessPlatform platform;
};

TEST_F(MachinePlatformTest, FailedStartUpLeavesTheDesktopModeAndNoSoundDevice) {
    struct Case {
        std::string name;
        std::function<void(RomSetFixture&, FaultInjector&)> prepare;
        std::string message;  // empty: the board's own message for its file
        // Whether DirectDrawCreate must appear in the log. A call that fails is logged too, so "no
        // display device" counts as touched; the two ROM cases stop in the board, before the
        // display is tried.
        bool displayTouched;
    };
    const Case cases[] = {
        {"missing program ROM", [](RomSetFixture& r, FaultInjector&) { r.remove("zentomax.6h"); }, "", false},
        {"short colour PROM", [](RomSetFixture& r, FaultInjector&) { r.shorten("82s126.4a", 1); }, "", false},
        {"no display device", [](RomSetFixture&, FaultInjector& f) { f.inject("DirectDrawCreate", E_FAIL); },
         "Direct Draw Create failed!", true},
        {"mode refused", [](RomSetFixture&, FaultInjector& f) { f.inject("IDirectDraw::SetDisplayMode", E_FAIL); },
         "Set Display Mode failed!", true},
        {"no off-screen surface",
         [](RomSetFixture&, FaultInjector& f) { f.inject("IDirectDraw::CreateSurface offscreen", E_FAIL); },
         "Create Offscreen Surface failed!", true},
        {"sound level refused",
         [](RomSetFixture&, FaultInjector& f) { f.inject("IDirectSound::SetCooperativeLevel", E_FAIL); },
         "DS SetCooperativeLevel failed", true},
        {"third voice buffer refused",
         [](RomSetFixture&, FaultInjector& f) { f.inject("IDirectSound::CreateSoundBuffer", E_FAIL, 1, 2); },
         "Failed to create sound buffer!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own ROM set and platform, since a damaged file, a pending fault or a
        // logged call would otherwise reach the next case.
        RomSetFixture caseRoms;
        HeadlessPlatform casePlatform;
        c.prepare(caseRoms, casePlatform.faults());
        std::string caught;
        try {
            Machine machine(casePlatform, window, caseRoms.path());
            // Doesn't throw: after an unexpected success `caught` stays empty and the checks below
            // still run, on a machine already destroyed.
            ADD_FAILURE() << "construction should have failed";
        } catch (const char* message) {
            caught = message;
        }
        // For the ROM cases only the presence of a message is checked, not its wording.
        if (c.message.empty()) EXPECT_FALSE(caught.empty());
        else EXPECT_EQ(caught, c.message);
        // By the time the message is out, the desktop mode is back ...
        EXPECT_FALSE(casePlatform.screen().exclusiveMode());
        // Comparing the two counts also fits the cases that never reach the display, where both
        // are 0.
        EXPECT_EQ(casePlatform.screen().modeSetCount(), casePlatform.screen().modeRestoreCount());
        EXPECT_EQ(logged(casePlatform.calls(), "DirectDrawCreate"), c.displayTouched);
        // ... and a sound device that was opened has been closed.
        const CallLog& calls = casePlatform.calls();
        // Two truth values are compared: both false when start-up stops before sound, both true
        // once a sound device was created.
        EXPECT_EQ(logged(calls, "DirectSoundCreate"), logged(calls, "IDirectSound::Release"));
        // A refused buffer is logged as a call but leaves nothing to release. With the third
        // refused, three calls less one must equal two releases.
        EXPECT_EQ(calls.matching("IDirectSound::CreateSoundBuffer").size() -
                      (c.name == "third voice buffer refused" ? 1 : 0),
                  calls.matching("IDirectSoundBuffer::Release").size());
    }
}

TEST_F(MachinePlatformTest, RunsWithoutASoundDeviceAndRestoresTheDesktopWhenDestroyed) {
    // Failing to create the sound device doesn't stop construction, unlike a failure in the sound
    // calls that follow it, as in the cases above.
    platform.faults().inject("DirectSoundCreate", E_FAIL);
    {
        // The inner scope destroys the machine before the desktop mode is checked.
        Machine machine(platform, window, roms.path());
        EXPECT_TRUE(platform.screen().exclusiveMode());
        machine.runFrame();
        EXPECT_EQ(platform.screen().presentCount(), 1u);
    }
    EXPECT_FALSE(platform.screen().exclusiveMode());
    EXPECT_EQ(platform.screen().modeRestoreCount(), 1);
}

TEST_F(MachinePlatformTest, FailedLockSkipsTheDrawingButTheFrameIsStillWaitedAndCounted) {
    Machine machine(platform, window, roms.path());
    machine.runFrame();
    // Drops the calls of construction and of the good first frame, so the checks below see the
    // failing frame alone.
    platform.calls().clear();
    // Injected without a count, the fault hits one lock only; the last frame of this test relies
    // on that.
    platform.faults().inject("IDirectDrawSurface::Lock", DDERR_GENERIC);
    // The counter value at which the coming wait may end, taken before the frame moves the pace
    // on.
    int64_t deadline = machine.clock.paceReference + machine.clock.paceRemaining;
    uint64_t presented = platform.screen().presentCount();

    machine.runFrame();
    EXPECT_FALSE(logged(platform.calls(), "IDirectDrawSurface::BltFast"));
    EXPECT_FALSE(logged(platform.calls(), "IDirectDrawSurface::Unlock"));
    EXPECT_EQ(platform.screen().presentCount(), presented);
    EXPECT_EQ(machine.clock.frameCount, 2);
    // At least, not equal: the counter moves in steps of 100 and can pass the deadline.
    EXPECT_GE(machine.clock.paceNow, deadline);
    // The redraw marks were kept: the next frame draws and copies again.
    machine.runFrame();
    EXPECT_EQ(platform.screen().presentCount(), presented + 1);
}

TEST_F(MachinePlatformTest, FailedCopyEndsTheFrameWithoutWaitOrCount) {
    Machine machine(platform, window, roms.path());
    platform.faults().inject("IDirectDrawSurface::BltFast", DDERR_GENERIC, FaultInjector::kForever);
    // Taken after construction, because starting the clock samples the counter as well.
    int64_t samples = platform.counter().samples();
    for (int i = 0; i < 5; ++i) machine.runFrame();
    EXPECT_EQ(platform.counter().samples(), samples) << "the clock never looked at the counter";
    EXPECT_EQ(machine.clock.frameCount, 0);
    // Five frames, five attempts: a failed copy isn't retried within its frame.
    EXPECT_EQ(platform.calls().matching("IDirectDrawSurface::BltFast").size(), 5u);
}

}  // namespace
