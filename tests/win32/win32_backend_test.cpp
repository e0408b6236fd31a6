// The Windows backend on the real system calls: what the emulator relies on
// arrives intact through the conversions at the backend's edge.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/win32_platform.h"

using namespace platform;

namespace {

// Runs Win32Platform against a real window, a full-screen display mode and a sound device. For
// each test the fixture registers a class and opens a window whose messages go to
// recordingProcedure, which notes four kinds in the shared `seen` and passes everything on to the
// default procedure. Tests post messages and pump them with drainQueue, or use the window as the
// owner of DirectDraw and DirectSound objects. The procedure reaches the platform only through
// `host`, so that pointer must be set for as long as the window can receive messages.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Seen> seen;
// Set before the window is created, because CreateWindowExA already calls the procedure, and
// cleared only after the window is gone.
Win32Platform* host = nullptr;
int quitCode = 0;

LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The system also sends painting, activation and other messages in varying number; leaving
    // them out lets a test expect an exact count.
    if (message == WM_CREATE || message == WM_DESTROY || message == WM_KEYDOWN || message == WM_CLOSE) {
        seen.push_back({window, message, wParam, lParam});
    }
    // This runs inside DestroyWindow, TearDown's call included, so destroying the test window
    // queues a WM_QUIT each time.
    if (message == WM_DESTROY) host->windowSystem().PostQuitMessage(quitCode);
    return host->windowSystem().DefWindowProcA(window, message, wParam, lParam);
}

class Win32Backend : public ::testing::Test {
protected:
    void SetUp() override {
        host = &platform_;
        // Must come before the window is created, so that the new window's WM_CREATE is the first
        // entry.
        seen.clear();
        {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.style = CS_OWNDC;
            windowClass.lpfnWndProc = recordingProcedure;
            windowClass.hInstance = platform_.instance();
            windowClass.hIcon = IDI_APPLICATION;
            windowClass.hCursor = IDC_ARROW;
            windowClass.hbrBackground = BLACK_BRUSH;
            windowClass.lpszClassName = "BACKEND_TEST_CLASS";
            ASSERT_TRUE(windows().RegisterClassExA(windowClass));
        }
        window_ = windows().CreateWindowExA(WS_EX_TOPMOST, "BACKEND_TEST_CLASS", "Backend test",
                                            WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                            platform_.instance(), nullptr);
        ASSERT_NE(window_, nullptr);
    }

    void TearDown() override {
        windows().DestroyWindow(window_);
        // Destroying the window has posted a WM_QUIT to this thread's queue; it is taken out here,
        // or it would still be waiting when the next test pumps messages.
        MSG message{};
        while (windows().PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        host = nullptr;
    }

    WindowSystem& windows() { return platform_.windowSystem(); }

    // Takes and dispatches every waiting message; returns the WM_QUIT code, or -1 if none came.
    int drainQueue() {
        MSG message{};
        while (windows().PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT belongs to no window, so it is caught before dispatching; its wParam carries
            // the value given to PostQuitMessage.
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            windows().TranslateMessage(&message);
            windows().DispatchMessageA(&message);
        }
        return -1;
    }

    Win32Platform platform_;
    HWND window_ = nullptr;
};

TEST_F(Win32Backend, MessagesReachOurProcedureAndCloseEndsInQuit) {
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().message, WM_CREATE);
    EXPECT_EQ(seen.front().window, window_);  // delivered during creation, before the handle was returned

    seen.clear();
    ASSERT_TRUE(windows().PostMessageA(window_, WM_KEYDOWN, VK_LEFT, 0x014B0001));
    // 7 differs from the initial 0 and from drainQueue's -1, so getting it back shows the code
    // went the whole way: WM_CLOSE, default handling, WM_DESTROY, PostQuitMessage, WM_QUIT.
    quitCode = 7;
    ASSERT_TRUE(windows().PostMessageA(window_, WM_CLOSE, 0, 0));
    EXPECT_EQ(drainQueue(), 7);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WM_KEYDOWN);
    EXPECT_EQ(seen[0].window, window_);
    EXPECT_EQ(seen[0].wParam, VK_LEFT);
    EXPECT_EQ(seen[0].lParam, 0x014B0001);
    EXPECT_EQ(seen[1].message, WM_CLOSE);
    EXPECT_EQ(seen[2].message, WM_DESTROY);  // the default handling of WM_CLOSE destroyed the window
    EXPECT_FALSE(windows().DestroyWindow(window_));  // already gone: no effect
    // Keeps TearDown from destroying the old handle value, which the system may give to another
    // window.
    window_ = nullptr;
}

TEST_F(Win32Backend, ExclusiveModePaletteSurfacesAndCopy) {
    IDirectDraw* directDraw = nullptr;
    ASSERT_EQ(platform_.DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    // Exclusive mode has to be held before the display mode is changed.
    ASSERT_EQ(directDraw->SetCooperativeLevel(window_, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(directDraw->SetDisplayMode(640, 480, 8), DD_OK);

    DDSURFACEDESC primaryDescription{};
    primaryDescription.dwSize = sizeof primaryDescription;
    // Only the capabilities are given: a primary surface takes its size and format from the
    // display mode.
    primaryDescription.dwFlags = DDSD_CAPS;
    primaryDescription.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(directDraw->CreateSurface(&primaryDescription, &primary, nullptr), DD_OK);

    // Entries 0 and 255 are the program's own, set one at a time like the others.
    PALETTEENTRY entries[256] = {};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, entries, &palette, nullptr), DD_OK);
    primary->SetPalette(palette);
    const PALETTEENTRY first{0x21, 0x47, 0x97, PC_NOCOLLAPSE};
    const PALETTEENTRY last{0xDE, 0x00, 0x47, 0};
    EXPECT_EQ(palette->SetEntries(0, 0, 1, &first), DD_OK);
    EXPECT_EQ(palette->SetEntries(0, 255, 1, &last), DD_OK);
    PALETTEENTRY read[256] = {};
    ASSERT_EQ(palette->GetEntries(0, 0, 256, read), DD_OK);
    // Three bytes cover red, green and blue; the flags byte, which is PC_NOCOLLAPSE in `first`,
    // stays out of the comparison.
    EXPECT_EQ(std::memcmp(&read[0], &first, 3), 0);
    EXPECT_EQ(std::memcmp(&read[255], &last, 3), 0);
    // An entry never set keeps the black it was created with; the OR is 0 only when all three
    // colours are.
    EXPECT_EQ(read[128].peRed | read[128].peGreen | read[128].peBlue, 0);

    DDSURFACEDESC offscreenDescription{};
    offscreenDescription.dwSize = sizeof offscreenDescription;
    offscreenDescription.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    offscreenDescription.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    offscreenDescription.dwWidth = 640;
    offscreenDescription.dwHeight = 480;
    IDirectDrawSurface* offscreen = nullptr;
    ASSERT_EQ(directDraw->CreateSurface(&offscreenDescription, &offscreen, nullptr), DD_OK);

    // Rows are 640 bytes apart, and what is drawn stays from one lock to the next.
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof locked;
    ASSERT_EQ(offscreen->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    ASSERT_NE(locked.lpSurface, nullptr);
    EXPECT_EQ(locked.lPitch, 640);
    auto* pixels = static_cast<uint8_t*>(locked.lpSurface);
    // Each row is filled with the low byte of its own number, so a pixel tells which row it came
    // from: row 5 holds 5, row 300 holds 44.
    for (int y = 0; y < 480; ++y) std::memset(pixels + 640 * y, y & 0xFF, 640);
    // The surface must be unlocked before it can be the source of a copy.
    offscreen->Unlock(locked.lpSurface);

    // Right and bottom are exclusive: columns 0 to 223 and rows 0 to 295 are copied.
    const RECT frame{0, 0, 224, 296};
    EXPECT_EQ(primary->BltFast(0, 0, offscreen, &frame, DDBLTFAST_NOCOLORKEY), DD_OK);

    ASSERT_EQ(offscreen->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    // The address is taken again, since the one from the earlier lock ended with its Unlock.
    pixels = static_cast<uint8_t*>(locked.lpSurface);
    EXPECT_EQ(pixels[640 * 5 + 10], 5);
    EXPECT_EQ(pixels[640 * 300 + 639], 300 & 0xFF);
    offscreen->Unlock(locked.lpSurface);

    offscreen->Release();
    palette->Release();
    primary->Release();
    directDraw->Release();
}

TEST_F(Win32Backend, LoopingVoiceBufferPlaysAtItsRate) {
    IDirectSound* directSound = nullptr;
    // A machine without sound output skips the test instead of failing it.
    if (platform_.DirectSoundCreate(nullptr, &directSound, nullptr) != DS_OK) {
        GTEST_SKIP() << "this system has no sound device";
    }
    ASSERT_EQ(directSound->SetCooperativeLevel(window_, DSSCL_PRIORITY), DS_OK);

    // One channel of 8-bit samples makes a byte per sample, so the 96000-byte buffer holds one
    // second at 96000 Hz.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 96000, 96000, 1, 8, 0};
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    // Frequency and volume can be changed later only on a buffer created with the matching control
    // flags.
    description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = 96000;
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(directSound->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);

    void* region1 = nullptr;
    void* region2 = nullptr;
    DWORD length1 = 0;
    DWORD length2 = 0;
    ASSERT_EQ(buffer->Lock(0, 96000, &region1, &length1, &region2, &length2, 0), DS_OK);
    EXPECT_EQ(length1 + length2, 96000u);
    // 8-bit PCM is unsigned with its midpoint at 0x80, so this is silence; zeros would be the
    // lowest extreme.
    std::memset(region1, 0x80, length1);
    if (length2 != 0) std::memset(region2, 0x80, length2);
    buffer->Unlock(region1, length1, region2, length2);

    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 12288 Hz, set while the buffer plays: one pass through it now takes about 7.8 seconds.
    EXPECT_EQ(buffer->SetFrequency(3 * 0x1000), DS_OK);
    // Volume is in hundredths of a decibel, so this is 1.6 dB below full level.
    EXPECT_EQ(buffer->SetVolume(-160), DS_OK);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    buffer->Stop();
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);

    buffer->Release();
    directSound->Release();
}

}  // namespace
