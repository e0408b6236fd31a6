// The display device: creation and its failure messages, release, the palette
// upload and the per-frame presentation with its retries, on the in-memory
// DirectDraw device.
#include "video/display.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/soft/soft_direct_draw.h"
#include "reference_picture.h"
#include "test_board.h"
#include "video/renderer.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A platform that offers only the in-memory display.
class DisplayOnlyPlatform : public Platform {
public:
    // A display that asked for a window system or a counter would end the test with an exception
    // instead of going unnoticed.
    WindowSystem& windowSystem() override { throw std::logic_error("no windows in this test"); }
    PerformanceCounter& performanceCounter() override { throw std::logic_error("no counter in this test"); }
    // Keeps both pointers, driver first and outer second, so a test can check what was passed. The
    // device it creates works on this object's screen, fault list and call log, which lets the
    // tests steer it and watch it from outside.
    HRESULT DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) override {
        createArguments.push_back(driver);
        createArguments.push_back(outer);
        return createSoftDirectDraw(screen, &faults, &calls, directDraw);
    }
    HRESULT DirectSoundCreate(const void*, IDirectSound**, void*) override { return DSERR_NODRIVER; }

    // The device gets the addresses of these three, so the platform has to outlive the Display.
    // The tests declare it first for that reason: destruction runs in reverse order.
    SoftScreen screen;
    FaultInjector faults;
    CallLog calls;
    std::vector<const void*> createArguments;
};

// A made-up handle with no window behind it.
HWND window() { return reinterpret_cast<HWND>(0x4242); }

// Keeps the log's order, so a comparison with the result checks the order of the releases as well
// as their number.
std::vector<std::string> releases(const CallLog& calls) {
    std::vector<std::string> out;
    for (const std::string& e : calls.entries())
        if (e.find("Release") != std::string::npos) out.push_back(e);
    return out;
}

TEST(Display, CreatesTheModeAndSurfacesAndReleasesThemAll) {
    DisplayOnlyPlatform platform;
    Display display(platform);
    display.createDisplay(window());
    display.createSurfaces();
    EXPECT_THAT(platform.createArguments, ElementsAre(nullptr, nullptr));
    EXPECT_TRUE(platform.screen.exclusiveMode());
    EXPECT_TRUE(platform.screen.hasPalette());
    // ElementsAre wants exactly these calls in this order; an extra call fails the test too. The
    // primary surface has its palette before the offscreen one is created.
    EXPECT_THAT(platform.calls.entries(),
                ElementsAre("DirectDrawCreate", "IDirectDraw::SetCooperativeLevel",
                            "IDirectDraw::SetDisplayMode 640x480x8", "IDirectDraw::CreateSurface primary",
                            "IDirectDraw::CreatePalette", "IDirectDrawSurface::SetPalette primary",
                            "IDirectDraw::CreateSurface offscreen"));
    platform.calls.clear();
    display.releaseDisplay();
    // The DirectDraw object goes last, after the surfaces and the palette that were made through
    // it.
    EXPECT_THAT(platform.calls.entries(),
                ElementsAre("IDirectDrawSurface::Release primary", "IDirectDrawSurface::Release offscreen",
                            "IDirectDrawPalette::Release", "IDirectDraw::Release"));
    EXPECT_FALSE(platform.screen.exclusiveMode());
    // The pointers must be null after the release, since the second releaseDisplay() below finds
    // out from them that nothing is left.
    EXPECT_EQ(display.directDraw, nullptr);
    EXPECT_EQ(display.primarySurface, nullptr);
    EXPECT_EQ(display.offscreenSurface, nullptr);
    EXPECT_EQ(display.displayPalette, nullptr);
    display.releaseDisplay();  // nothing left: does nothing
    EXPECT_EQ(platform.calls.entries().size(), 4u);
}

TEST(Display, EachCreationFailureThrowsItsMessageAfterReleasingWhatWasMade) {
    struct Case {
        const char* fault;
        const char* message;
        std::vector<std::string> released;
    };
    // The cases follow the order of creation, and each lists only what existed by then. When the
    // palette fails, for example, the primary surface is there but no palette or offscreen
    // surface, so two releases are expected; when DirectDrawCreate itself fails, none are.
    const std::vector<Case> cases = {
        {"DirectDrawCreate", "Direct Draw Create failed!", {}},
        {"IDirectDraw::SetCooperativeLevel", "Set Cooperative Level failed!", {"IDirectDraw::Release"}},
        {"IDirectDraw::SetDisplayMode", "Set Display Mode failed!", {"IDirectDraw::Release"}},
        {"IDirectDraw::CreateSurface primary", "Create Primary Surface failed!", {"IDirectDraw::Release"}},
        {"IDirectDraw::CreatePalette", "Create Palette failed!",
         {"IDirectDrawSurface::Release primary", "IDirectDraw::Release"}},
        {"IDirectDraw::CreateSurface offscreen", "Create Offscreen Surface failed!",
         {"IDirectDrawSurface::Release primary", "IDirectDrawPalette::Release", "IDirectDraw::Release"}},
    };
    for (const Case& c : cases) {
        // A new platform for each case keeps the log and the faults of one case out of the next.
        DisplayOnlyPlatform platform;
        // Both surfaces come from the same method, so the fault's text names the surface to tell
        // the two calls apart.
        platform.faults.inject(c.fault, DDERR_GENERIC);
        Display display(platform);
        // Stays null if nothing is thrown. The handler takes only a const char*, so an exception
        // of another type would leave the loop and fail the test.
        const char* thrown = nullptr;
        try {
            display.createDisplay(window());
            display.createSurfaces();
        } catch (const char* message) {
            thrown = message;
        }
        ASSERT_NE(thrown, nullptr) << c.fault;
        EXPECT_STREQ(thrown, c.message);
        EXPECT_THAT(releases(platform.calls), ElementsAreArray(c.released)) << c.fault;
        // Releasing after a failure must also give up the exclusive mode, including when the
        // failure comes late, at the offscreen surface.
        EXPECT_FALSE(platform.screen.exclusiveMode()) << c.fault;
        EXPECT_EQ(display.directDraw, nullptr);
        EXPECT_EQ(display.primarySurface, nullptr);
        EXPECT_EQ(display.offscreenSurface, nullptr);
        EXPECT_EQ(display.displayPalette, nullptr);
    }
}

TEST(Display, AFailedSetPaletteIsIgnored) {
    DisplayOnlyPlatform platform;
    platform.faults.inject("IDirectDrawSurface::SetPalette", DDERR_GENERIC);
    Display display(platform);
    display.createDisplay(window());
    // The offscreen surface is created after the palette is attached, so its presence shows that
    // creation went on past the failure.
    EXPECT_NO_THROW(display.createSurfaces());
    EXPECT_NE(display.offscreenSurface, nullptr);
}

// A display with a board, a renderer and its palette uploaded.
class PresentTest : public ::testing::Test {
protected:
    // The order matters: the renderer takes display.directDraw, which is null until
    // createDisplay() has run. The log is cleared at the end, so each test sees only the calls it
    // causes itself.
    PresentTest() : display(platform) {
        display.createDisplay(window());
        display.createSurfaces();
        renderer = std::make_unique<Renderer>(display.directDraw, board.get());
        // The expected picture is painted from tiles and digits alone, so no sprite may add to it.
        for (SpriteEntry& sprite : board->sprites) sprite = SpriteEntry{0, 0, 0, nullptr};
        for (int i = 0; i < 1024; ++i) {
            // The cast keeps the low byte: i = 37 gives 259, stored as 3. As 7 and 256 share no
            // factor, all 256 values occur before the pattern repeats.
            board->memory[0x4000 + i] = static_cast<uint8_t>(i * 7);
            // Grows by one every three cells, up to 341 for the last cell, stored as 85. The
            // differing patterns make a cell that is drawn in the wrong place likely to show.
            board->memory[0x4400 + i] = static_cast<uint8_t>(i / 3);
        }
        platform.calls.clear();
    }

    // The 224 x 296 picture as the screen should show it after drawing every cell.
    std::vector<uint8_t> expectedPicture(const char* digits) {
        // Starts from zero, so whatever neither tiles nor digits cover is expected to stay 0 on
        // the screen.
        std::vector<uint8_t> surface(reference::kSurfaceBytes, 0);
        reference::paintTiles(*board, surface);
        reference::paintDigits(*board, digits, surface);
        return surface;
    }

    // Returns a copy, so a picture taken before a loss can still be compared after later frames
    // have changed the screen.
    std::vector<uint8_t> visiblePicture() const {
        const uint8_t* p = platform.screen.picture();
        return std::vector<uint8_t>(p, p + reference::kSurfaceBytes);
    }

    // Failed attempts are in the log too, so the size of this list is the number of tries, not of
    // pictures shown.
    std::vector<std::string> copies() const { return platform.calls.matching("IDirectDrawSurface::BltFast"); }

    // Members are destroyed from the last to the first: the renderer goes before the display and
    // board it was built from, and the platform goes last.
    DisplayOnlyPlatform platform;
    TestBoard board;
    Display display;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(PresentTest, UploadSendsTheBuiltPaletteOneEntryAtATime) {
    display.uploadPalette(*renderer);
    std::vector<std::string> expected;
    // The expected log is 256 separate calls, from entry 0 to entry 255, each sending a single
    // entry.
    for (int i = 0; i < 256; ++i) expected.push_back("IDirectDrawPalette::SetEntries " + std::to_string(i) + " 1");
    EXPECT_THAT(platform.calls.entries(), ElementsAreArray(expected));
    PALETTEENTRY built[256] = {};
    renderer->buildPalette(built);
    // The same palette must arrive in two places: in the device and in the display's own copy.
    EXPECT_EQ(std::memcmp(platform.screen.palette(), built, sizeof(built)), 0);
    EXPECT_EQ(std::memcmp(display.paletteEntries, built, sizeof(built)), 0);
    // Index 40 lies past the 32 bytes of the palette ROM; its flags must be 0 as well.
    EXPECT_EQ(platform.screen.palette()[40].peFlags, 0);
}

TEST_F(PresentTest, AFramePutsTheDrawnPictureAndDigitsInTheTopLeftOfTheScreen) {
    // A rate of 60 is drawn as four digits, 0060. The frame takes one lock, one unlock and one
    // copy, with the unlock before the copy.
    EXPECT_EQ(display.presentFrame(*renderer, 60), PresentOutcome::Presented);
    EXPECT_THAT(platform.calls.entries(),
                ElementsAre("IDirectDrawSurface::Lock offscreen", "IDirectDrawSurface::Unlock offscreen",
                            "IDirectDrawSurface::BltFast primary"));
    EXPECT_EQ(visiblePicture(), expectedPicture("0060"));  // nothing outside 224 x 296 either
    EXPECT_EQ(platform.screen.presentCount(), 1u);
}

TEST_F(PresentTest, AFailedLockDrawsNothingAndKeepsTheMarks) {
    platform.faults.inject("IDirectDrawSurface::Lock", DDERR_SURFACEBUSY);
    EXPECT_EQ(display.presentFrame(*renderer, 60), PresentOutcome::LockFailed);
    // A lock that failed is not followed by an unlock or a copy.
    EXPECT_THAT(platform.calls.entries(), ElementsAre("IDirectDrawSurface::Lock offscreen"));
    EXPECT_EQ(platform.screen.presentCount(), 0u);
    // A mark cleared here would leave its cell out of the next frame, although it was never drawn.
    for (int cell = 0; cell < 1024; ++cell) ASSERT_EQ(board->dirtyMemory[cell], 1) << cell;
    // The next frame whose lock succeeds draws every cell marked so far.
    EXPECT_EQ(display.presentFrame(*renderer, 60), PresentOutcome::Presented);
    EXPECT_EQ(visiblePicture(), expectedPicture("0060"));
}

TEST_F(PresentTest, CopyRetriesAfterLossAndWhileStillDrawing) {
    struct Case {
        HRESULT first;  // result of the first copy, then success
        int times;
        std::vector<std::string> calls;  // from the first copy on
    };
    const std::string blt = "IDirectDrawSurface::BltFast primary";
    const std::string restorePrimary = "IDirectDrawSurface::Restore primary";
    const std::string restoreOffscreen = "IDirectDrawSurface::Restore offscreen";
    // A lost surface means restoring both surfaces before each new try: two losses give three
    // copies with two restores of each surface between them. A busy device needs no restore, so
    // three refusals are simply followed by a fourth copy.
    const std::vector<Case> cases = {
        {DDERR_SURFACELOST, 1, {blt, restorePrimary, restoreOffscreen, blt}},
        {DDERR_SURFACELOST, 2, {blt, restorePrimary, restoreOffscreen, blt, restorePrimary, restoreOffscreen, blt}},
        {DDERR_WASSTILLDRAWING, 3, {blt, blt, blt, blt}},
    };
    for (const Case& c : cases) {
        platform.calls.clear();
        // The fault is used up after c.times copies, so it does not reach into the next case.
        platform.faults.inject("IDirectDrawSurface::BltFast", c.first, c.times);
        EXPECT_EQ(display.presentFrame(*renderer, 0), PresentOutcome::Presented);
        // Skips the first two entries, the lock and the unlock, which are the same in every case.
        std::vector<std::string> afterUnlock(platform.calls.entries().begin() + 2, platform.calls.entries().end());
        EXPECT_EQ(afterUnlock, c.calls);
    }
}

TEST_F(PresentTest, AnotherCopyErrorOrTheBoundEndsTheFrame) {
    // Only a lost surface or a busy device is worth another try; any other error ends the frame
    // after one copy.
    platform.faults.inject("IDirectDrawSurface::BltFast", DDERR_GENERIC);
    EXPECT_EQ(display.presentFrame(*renderer, 0), PresentOutcome::CopyFailed);
    EXPECT_EQ(copies().size(), 1u);

    for (HRESULT endless : {DDERR_SURFACELOST, DDERR_WASSTILLDRAWING}) {
        platform.calls.clear();
        // A kForever fault stays in place until it is cleared, so the first pass's fault has to go
        // before the second is set.
        platform.faults.clear();
        platform.faults.inject("IDirectDrawSurface::BltFast", endless, FaultInjector::kForever);
        EXPECT_EQ(display.presentFrame(*renderer, 0), PresentOutcome::CopyFailed);
        // Both errors share one limit. Without it, presentFrame() would never return while the
        // error lasts.
        EXPECT_EQ(copies().size(), static_cast<size_t>(Display::kMaxCopyAttempts));
    }
    EXPECT_EQ(platform.screen.presentCount(), 0u);
}

TEST_F(PresentTest, SurfacesThatCannotBeRestoredSkipFramesWithoutSpinning) {
    // Restoring fails throughout this test, while the copy reports a loss only once. The first
    // frame shows that a failed restore does not by itself stop the retry: the second copy
    // succeeds because the surfaces were not really lost.
    platform.faults.inject("IDirectDrawSurface::Restore", DDERR_GENERIC, FaultInjector::kForever);
    platform.faults.inject("IDirectDrawSurface::BltFast", DDERR_SURFACELOST);  // lost after the unlock
    ASSERT_EQ(display.presentFrame(*renderer, 0), PresentOutcome::Presented);  // a lost report alone is retried
    platform.calls.clear();
    // Now the surfaces are really gone, so the lock fails and cannot be put right. Two frames in a
    // row must each return LockFailed and never get as far as a copy.
    platform.screen.loseSurfaces();
    EXPECT_EQ(display.presentFrame(*renderer, 0), PresentOutcome::LockFailed);
    EXPECT_EQ(display.presentFrame(*renderer, 0), PresentOutcome::LockFailed);
    EXPECT_THAT(copies(), IsEmpty());
}

// Lost display memory: restored at the lock (or no lock would ever succeed
// again) and repainted in full at the next frame, since its picture is gone.
TEST_F(PresentTest, LostSurfacesAreRestoredAndThePictureRepainted) {
    // This frame draws the marked cells first, so the repaint further down cannot be explained by
    // marks left over from the start.
    ASSERT_EQ(display.presentFrame(*renderer, 60), PresentOutcome::Presented);
    const std::vector<uint8_t> shown = visiblePicture();
    platform.screen.loseSurfaces();
    platform.calls.clear();
    // The frame that finds the loss only restores the two surfaces and gives up; it does not lock
    // again. Drawing resumes with the next call.
    EXPECT_EQ(display.presentFrame(*renderer, 60), PresentOutcome::LockFailed);
    EXPECT_THAT(platform.calls.entries(),
                ElementsAre("IDirectDrawSurface::Lock offscreen", "IDirectDrawSurface::Restore primary",
                            "IDirectDrawSurface::Restore offscreen"));
    EXPECT_EQ(display.presentFrame(*renderer, 60), PresentOutcome::Presented);
    // The picture can match only if every cell was drawn again, as board memory has not changed
    // since the first frame.
    EXPECT_EQ(visiblePicture(), shown);

    // The same when the loss is reported by the copy.
    platform.faults.inject("IDirectDrawSurface::BltFast", DDERR_SURFACELOST);
    EXPECT_EQ(display.presentFrame(*renderer, 60), PresentOutcome::Presented);
    // The frame was presented after a retry, yet every cell is marked again: what was drawn before
    // the loss cannot be relied on, so the next frame must draw it all.
    for (int cell = 0; cell < 1024; ++cell) ASSERT_EQ(board->dirtyMemory[cell], 1) << cell;
}

TEST(Display, PresentingWithoutSurfacesDrawsNothing) {
    DisplayOnlyPlatform platform;
    TestBoard board;
    Display display(platform);
    Renderer renderer(nullptr, board.get());
    // Neither creation method has been called, so there is no surface to lock. This gives the same
    // outcome as a failed lock, and the empty log below shows that no device call was tried.
    EXPECT_EQ(display.presentFrame(renderer, 0), PresentOutcome::LockFailed);
    display.uploadPalette(renderer);  // no palette object: only the entries are built
    EXPECT_THAT(platform.calls.entries(), IsEmpty());
}

}  // namespace
