// The in-memory display device: modes, surfaces, locks, copies, loss, palettes,
// reference counts, fault injection and the call log.
#include "platform/soft/soft_direct_draw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;

// Only needs to differ from null, which SetCooperativeLevel refuses.
HWND fakeWindow() { return reinterpret_cast<HWND>(0x1234); }

DDSURFACEDESC primaryDescription() {
    DDSURFACEDESC d{};
    // The caller fills in the structure's size, and CreateSurface checks it.
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    return d;
}

// The defaults are the one size the device accepts; other values are for tests of the refusal.
DDSURFACEDESC offscreenDescription(DWORD width = 640, DWORD height = 480) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.dwWidth = width;
    d.dwHeight = height;
    return d;
}

// A device in the exclusive mode with a primary and an off-screen surface.
class SoftDisplayTest : public ::testing::Test {
protected:
    // The order is required: the mode needs the cooperative level, and the primary surface needs
    // the mode. A failing ASSERT here stops the rest and the test body, which leaves the later
    // pointers null.
    void SetUp() override {
        ASSERT_EQ(createSoftDirectDraw(screen, &faults, &calls, &dd), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(fakeWindow(), DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
        DDSURFACEDESC p = primaryDescription();
        ASSERT_EQ(dd->CreateSurface(&p, &primary, nullptr), DD_OK);
        DDSURFACEDESC o = offscreenDescription();
        ASSERT_EQ(dd->CreateSurface(&o, &offscreen, nullptr), DD_OK);
    }
    // Runs even when SetUp stopped half way, hence the null checks. A test that releases one of
    // these objects itself must set the pointer to null, or it would be released twice here.
    void TearDown() override {
        if (offscreen) offscreen->Release();
        if (primary) primary->Release();
        if (dd) dd->Release();
    }

    // Locks the whole surface and returns its first byte, or null if the lock fails. The surface
    // stays locked, so the caller must unlock it before the next lock or copy.
    uint8_t* lock(IDirectDrawSurface* surface) {
        DDSURFACEDESC d{};
        d.dwSize = sizeof(d);
        if (surface->Lock(nullptr, &d, 0, nullptr) != DD_OK) return nullptr;
        EXPECT_EQ(d.lPitch, 640);
        return static_cast<uint8_t*>(d.lpSurface);
    }

    // The device is given the screen and the addresses of the fault injector and the log. TearDown
    // releases the device and surfaces while these members still exist.
    SoftScreen screen;
    FaultInjector faults;
    CallLog calls;
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* offscreen = nullptr;
};

TEST(SoftDirectDraw, ModeIsHeldUntilTheLastReleaseAndOnlyTheOneModeIsAccepted) {
    SoftScreen screen;
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(createSoftDirectDraw(screen, nullptr, nullptr, &dd), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);  // no cooperative level yet
    EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
    ASSERT_EQ(dd->SetCooperativeLevel(fakeWindow(), DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(800, 600, 8), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 16), DDERR_INVALIDPARAMS);
    // Refused modes must not switch the screen. Three of the four SetDisplayMode calls in this
    // test fail, so the count of mode sets at the end is 1.
    EXPECT_FALSE(screen.exclusiveMode());
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
    EXPECT_TRUE(screen.exclusiveMode());
    // The last release puts the old mode back by itself; nothing here asks for it.
    EXPECT_EQ(dd->Release(), 0u);
    EXPECT_FALSE(screen.exclusiveMode());
    EXPECT_EQ(screen.modeSetCount(), 1);
    EXPECT_EQ(screen.modeRestoreCount(), 1);
}

TEST(SoftDirectDraw, CreateFaultLeavesNoObject) {
    SoftScreen screen;
    FaultInjector faults;
    CallLog calls;
    faults.inject("DirectDrawCreate", DDERR_GENERIC);
    // Starts as a value that is not null, so the check below proves that a failed create sets it
    // to null instead of leaving it alone. The failed call is still logged.
    IDirectDraw* dd = reinterpret_cast<IDirectDraw*>(0x1);
    EXPECT_EQ(createSoftDirectDraw(screen, &faults, &calls, &dd), DDERR_GENERIC);
    EXPECT_EQ(dd, nullptr);
    EXPECT_THAT(calls.entries(), ElementsAre("DirectDrawCreate"));
}

TEST(SoftDirectDraw, PrimaryNeedsTheModeAndOffscreenSurfacesMustBe640By480) {
    SoftScreen screen;
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(createSoftDirectDraw(screen, nullptr, nullptr, &dd), DD_OK);
    IDirectDrawSurface* s = nullptr;
    DDSURFACEDESC p = primaryDescription();
    // Without the exclusive mode there is no primary to be had. The same description succeeds
    // further down, once the mode is set.
    EXPECT_EQ(dd->CreateSurface(&p, &s, nullptr), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(dd->SetCooperativeLevel(fakeWindow(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
    struct Case {
        DDSURFACEDESC description;
        HRESULT expected;
    };
    DDSURFACEDESC wrongSize = offscreenDescription();
    wrongSize.dwSize = 108 + 1;
    DDSURFACEDESC noCaps = offscreenDescription();
    noCaps.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    // Each case spoils one thing in a description that is otherwise accepted, so the refusal can
    // have only that cause.
    for (const Case& c : {Case{offscreenDescription(320, 480), DDERR_INVALIDPARAMS},
                          Case{offscreenDescription(640, 240), DDERR_INVALIDPARAMS}, Case{wrongSize, DDERR_INVALIDPARAMS},
                          Case{noCaps, DDERR_INVALIDPARAMS}}) {
        // A copy, because the case is const and CreateSurface takes a pointer it may write
        // through.
        DDSURFACEDESC d = c.description;
        EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), c.expected);
        EXPECT_EQ(s, nullptr);
    }
    ASSERT_EQ(dd->CreateSurface(&p, &s, nullptr), DD_OK);
    IDirectDrawSurface* second = nullptr;
    EXPECT_EQ(dd->CreateSurface(&p, &second, nullptr), DDERR_GENERIC);  // one primary at a time
    // A count of 0 means the primary is gone, which frees its place: the same request that has
    // just failed now succeeds.
    EXPECT_EQ(s->Release(), 0u);
    EXPECT_EQ(dd->CreateSurface(&p, &second, nullptr), DD_OK);
    second->Release();
    dd->Release();
}

TEST_F(SoftDisplayTest, LockGivesThe640BytePitchAndALockedSurfaceIsBusy) {
    uint8_t* memory = lock(offscreen);
    ASSERT_NE(memory, nullptr);
    DDSURFACEDESC again{};
    again.dwSize = sizeof(again);
    EXPECT_EQ(offscreen->Lock(nullptr, &again, 0, nullptr), DDERR_SURFACEBUSY);
    // The primary itself is not locked. A lock on the source alone is enough to refuse the copy.
    EXPECT_EQ(primary->BltFast(0, 0, offscreen, nullptr, DDBLTFAST_NOCOLORKEY), DDERR_SURFACEBUSY);
    // A pointer that is not the locked one is refused and the lock stays, so the right pointer
    // still works next. After that there is no lock left to end.
    EXPECT_EQ(offscreen->Unlock(reinterpret_cast<void*>(0x10)), DDERR_INVALIDPARAMS);
    EXPECT_EQ(offscreen->Unlock(memory), DD_OK);
    EXPECT_EQ(offscreen->Unlock(memory), DDERR_GENERIC);  // not locked any more
    // A sub-rectangle lock points at its top-left corner.
    RECT r{10, 2, 20, 4};
    // Right and bottom edges lie outside the rectangle, so it is 10 wide and 2 high. Its first
    // byte is 2 * 640 + 10 = 1290 past the start, measured from the earlier lock, so the surface's
    // memory must not move between locks.
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(offscreen->Lock(&r, &d, 0, nullptr), DD_OK);
    EXPECT_EQ(static_cast<uint8_t*>(d.lpSurface) - memory, 2 * 640 + 10);
    EXPECT_EQ(d.dwWidth, 10u);
    EXPECT_EQ(d.dwHeight, 2u);
    offscreen->Unlock(d.lpSurface);
}

TEST_F(SoftDisplayTest, BltFastCopiesExactlyTheRectangleToThePictureAndCallsTheHook) {
    uint8_t* memory = lock(offscreen);
    ASSERT_NE(memory, nullptr);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) memory[y * 640 + x] = static_cast<uint8_t>(x * 7 + y * 13 + 1);
    offscreen->Unlock(memory);
    int hookCalls = 0;
    // The hook refers to hookCalls, which ends with the test body, so nothing may present after
    // that. TearDown only releases objects.
    screen.setPresentHook([&](const SoftScreen& s) {
        ++hookCalls;
        EXPECT_EQ(&s, &screen);
    });
    // A 224 x 296 area whose source and target corners differ, so mixing up the two positions
    // would show.
    RECT r{5, 3, 229, 299};
    ASSERT_EQ(primary->BltFast(1, 2, offscreen, &r, DDBLTFAST_NOCOLORKEY), DD_OK);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(screen.presentCount(), 1u);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The target is columns 1 to 224 and rows 2 to 297, and the source lies 4 right and 1
            // down. Screen (1, 2) comes from (5, 3): 5 * 7 + 3 * 13 + 1 = 75. Outside, the screen
            // keeps its initial 0.
            const bool inside = x >= 1 && x < 225 && y >= 2 && y < 298;
            const uint8_t expected = inside ? static_cast<uint8_t>((x + 4) * 7 + (y + 1) * 13 + 1) : 0;
            ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
        }
    }
    // Copies that leave either surface are refused and change nothing.
    for (auto [x, y, rect] : {std::tuple{0u, 0u, RECT{0, 0, 641, 10}}, std::tuple{0u, 0u, RECT{-1, 0, 10, 10}},
                              std::tuple{0u, 0u, RECT{5, 5, 5, 10}}, std::tuple{417u, 0u, RECT{0, 0, 224, 296}},
                              std::tuple{0u, 185u, RECT{0, 0, 224, 296}}, std::tuple{0xFFFFFFFFu, 0u, RECT{0, 0, 2, 2}}}) {
        // In turn: one column too wide, a negative edge, an empty rectangle, then 417 + 224 = 641
        // and 185 + 296 = 481, each one too far. The last x plus 2 wraps to 1 in 32 bits, so a
        // plain sum would let it through.
        EXPECT_EQ(primary->BltFast(x, y, offscreen, &rect, DDBLTFAST_NOCOLORKEY), DDERR_INVALIDPARAMS);
    }
    EXPECT_EQ(primary->BltFast(0, 0, nullptr, nullptr, DDBLTFAST_NOCOLORKEY), DDERR_INVALIDPARAMS);
    EXPECT_EQ(hookCalls, 1);
    // A copy into the off-screen surface does not present.
    RECT small{0, 0, 4, 4};
    // The primary is only the source here; what presents is a copy into it.
    EXPECT_EQ(offscreen->BltFast(100, 100, primary, &small, DDBLTFAST_NOCOLORKEY), DD_OK);
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(SoftDisplayTest, OverlappingCopyInsideOneSurfaceKeepsTheSourceRows) {
    uint8_t* memory = lock(offscreen);
    for (int y = 0; y < 20; ++y) memory[y * 640] = static_cast<uint8_t>(y + 1);
    offscreen->Unlock(memory);
    // Rows 0 to 9 go to rows 5 to 14. Copied plainly from the top, row 5 would become 1 before it
    // was read, and row 10 would then get 1 instead of 6.
    RECT r{0, 0, 1, 10};
    ASSERT_EQ(offscreen->BltFast(0, 5, offscreen, &r, DDBLTFAST_NOCOLORKEY), DD_OK);
    memory = lock(offscreen);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(memory[(y + 5) * 640], y + 1);
    offscreen->Unlock(memory);
}

TEST_F(SoftDisplayTest, LostSurfacesFailUntilEachIsRestored) {
    screen.loseSurfaces();
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    EXPECT_EQ(offscreen->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(primary->BltFast(0, 0, offscreen, nullptr, DDBLTFAST_NOCOLORKEY), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DD_OK);
    // Restoring one surface does not bring back the other: the target works again, but the source
    // is still lost.
    EXPECT_EQ(primary->BltFast(0, 0, offscreen, nullptr, DDBLTFAST_NOCOLORKEY), DDERR_SURFACELOST);
    faults.inject("IDirectDrawSurface::Restore", DDERR_GENERIC);
    EXPECT_EQ(offscreen->Restore(), DDERR_GENERIC);  // still lost
    EXPECT_EQ(primary->BltFast(0, 0, offscreen, nullptr, DDBLTFAST_NOCOLORKEY), DDERR_SURFACELOST);
    // The injected fault was used up by the call before, so this Restore succeeds and the copy
    // finally goes through.
    EXPECT_EQ(offscreen->Restore(), DD_OK);
    EXPECT_EQ(primary->BltFast(0, 0, offscreen, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    // Surfaces made after the loss are not lost.
    DDSURFACEDESC o = offscreenDescription();
    IDirectDrawSurface* fresh = nullptr;
    ASSERT_EQ(dd->CreateSurface(&o, &fresh, nullptr), DD_OK);
    EXPECT_NE(lock(fresh), nullptr);
    fresh->Unlock(nullptr);
    fresh->Release();
}

TEST_F(SoftDisplayTest, ScreenShowsThePrimarysPaletteAndFollowsItsEntries) {
    PALETTEENTRY initial[256] = {};
    initial[3] = {10, 20, 30, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, initial, &palette, nullptr), DD_OK);
    // Creating a palette shows nothing; the screen has one only once it is attached to the
    // primary.
    EXPECT_FALSE(screen.hasPalette());
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    EXPECT_TRUE(screen.hasPalette());
    EXPECT_EQ(screen.palette()[3].peGreen, 20);
    const PALETTEENTRY red{255, 0, 0, PC_NOCOLLAPSE};
    // No second SetPalette is needed: the screen follows later changes to the attached palette.
    ASSERT_EQ(palette->SetEntries(0, 7, 1, &red), DD_OK);
    EXPECT_EQ(screen.palette()[7].peRed, 255);
    PALETTEENTRY back[2];
    // Reads from entry 6, so entry 7 is back[1]. The flags come back as well as the colours.
    ASSERT_EQ(palette->GetEntries(0, 6, 2, back), DD_OK);
    EXPECT_EQ(back[1].peRed, 255);
    EXPECT_EQ(back[1].peFlags, PC_NOCOLLAPSE);
    // Entries 255 and 256 are asked for, and the palette ends at 255.
    EXPECT_EQ(palette->SetEntries(0, 255, 2, back), DDERR_INVALIDPARAMS);
    // The surface holds the palette: the caller's release does not end it.
    EXPECT_EQ(palette->Release(), 1u);
    ASSERT_EQ(palette->SetEntries(0, 8, 1, &red), DD_OK);
    EXPECT_EQ(screen.palette()[8].peRed, 255);
    // An off-screen palette is not shown.
    IDirectDrawPalette* other = nullptr;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, initial, &other, nullptr), DD_OK);
    ASSERT_EQ(offscreen->SetPalette(other), DD_OK);
    ASSERT_EQ(other->SetEntries(0, 9, 1, &red), DD_OK);
    // Entry 9 was 0 in the primary's palette and must stay so, since the red went into the
    // off-screen surface's palette.
    EXPECT_EQ(screen.palette()[9].peRed, 0);
    other->Release();
}

TEST_F(SoftDisplayTest, EveryOperationHonoursItsFaultAndIsLogged) {
    const HRESULT kFault = static_cast<HRESULT>(0x88760001u);
    PALETTEENTRY entries[256] = {};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
    // Drops the calls made by SetUp and the palette creation.
    calls.clear();
    // The fault name picks the operation, while the log line can also carry the surface or the
    // arguments, so the two strings are kept apart.
    struct Case {
        const char* fault;
        const char* logged;
        std::function<HRESULT()> call;
    };
    const std::vector<Case> cases = {
        {"IDirectDraw::SetCooperativeLevel", "IDirectDraw::SetCooperativeLevel",
         [&] { return dd->SetCooperativeLevel(fakeWindow(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE); }},
        {"IDirectDraw::SetDisplayMode", "IDirectDraw::SetDisplayMode 640x480x8",
         [&] { return dd->SetDisplayMode(640, 480, 8); }},
        {"IDirectDraw::CreateSurface offscreen", "IDirectDraw::CreateSurface offscreen",
         [&] {
             DDSURFACEDESC o = offscreenDescription();
             // Nothing releases this pointer, as the injected failure means that no surface is
             // handed out.
             IDirectDrawSurface* s = nullptr;
             return dd->CreateSurface(&o, &s, nullptr);
         }},
        {"IDirectDraw::CreatePalette", "IDirectDraw::CreatePalette",
         [&] {
             IDirectDrawPalette* p = nullptr;
             return dd->CreatePalette(DDPCAPS_8BIT, entries, &p, nullptr);
         }},
        {"IDirectDrawSurface::Lock", "IDirectDrawSurface::Lock offscreen",
         [&] {
             DDSURFACEDESC d{};
             d.dwSize = sizeof(d);
             return offscreen->Lock(nullptr, &d, 0, nullptr);
         }},
        {"IDirectDrawSurface::BltFast", "IDirectDrawSurface::BltFast primary",
         [&] { return primary->BltFast(0, 0, offscreen, nullptr, DDBLTFAST_NOCOLORKEY); }},
        {"IDirectDrawSurface::Restore", "IDirectDrawSurface::Restore primary", [&] { return primary->Restore(); }},
        {"IDirectDrawSurface::SetPalette", "IDirectDrawSurface::SetPalette primary",
         [&] { return primary->SetPalette(palette); }},
        {"IDirectDrawPalette::SetEntries", "IDirectDrawPalette::SetEntries 4 1",
         [&] { return palette->SetEntries(0, 4, 1, entries); }},
        {"IDirectDrawPalette::GetEntries", "IDirectDrawPalette::GetEntries 0 256",
         [&] { return palette->GetEntries(0, 0, 256, entries); }},
    };
    for (const Case& c : cases) {
        calls.clear();
        // Injected just before the call, and used up by it, so no fault is left for the next case.
        // The exact code must come back, and the failed call must leave exactly one log line.
        faults.inject(c.fault, kFault);
        EXPECT_EQ(c.call(), kFault) << c.fault;
        EXPECT_THAT(calls.entries(), ElementsAre(c.logged));
    }
    palette->Release();
}

TEST_F(SoftDisplayTest, ReleasesAreLoggedAndTheDeviceOutlivesNothingItNeeds) {
    calls.clear();
    dd->Release();  // surfaces still held: the mode goes, the surfaces refuse work
    // Keeps TearDown from releasing the device again. The test still holds both surfaces and goes
    // on using them.
    dd = nullptr;
    EXPECT_FALSE(screen.exclusiveMode());
    // The surfaces still exist, but the mode ended with the device, so the copy is refused. It is
    // logged all the same, as the list below shows.
    EXPECT_EQ(primary->BltFast(0, 0, offscreen, nullptr, DDBLTFAST_NOCOLORKEY), DDERR_GENERIC);
    offscreen->Release();
    primary->Release();
    offscreen = primary = nullptr;
    EXPECT_THAT(calls.entries(),
                ElementsAre("IDirectDraw::Release", "IDirectDrawSurface::BltFast primary",
                            "IDirectDrawSurface::Release offscreen", "IDirectDrawSurface::Release primary"));
}

TEST_F(SoftDisplayTest, DisabledLogRecordsNothing) {
    // SetUp has already logged its calls. They are cleared first so that an empty log at the end
    // speaks only for the calls made while logging was off.
    calls.clear();
    calls.setEnabled(false);
    uint8_t* memory = lock(offscreen);
    offscreen->Unlock(memory);
    primary->BltFast(0, 0, offscreen, nullptr, DDBLTFAST_NOCOLORKEY);
    EXPECT_TRUE(calls.entries().empty());
}

}  // namespace
}  // namespace platform
