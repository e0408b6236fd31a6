// The display device: the exclusive 640 x 480 x 8 mode, the primary surface with
// its palette, the off-screen surface the frame is drawn into, and the
// per-frame presentation (lock, draw, unlock, copy with its retries).
#pragma once

#include <cstdint>

#include "platform/platform.h"

class Renderer;

// What runFrame does after presenting.
enum class PresentOutcome {
    Presented,   // copied to the screen: wait and count the frame
    LockFailed,  // nothing drawn or copied: still wait and count the frame
    CopyFailed,  // the copy failed for good: end the frame without waiting or counting
};

class Display {
public:
    explicit Display(platform::Platform& platform);
    ~Display();  // releases whatever exists
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Each throws a pointer to a constant message string on failure, after
    // releasing what it made.
    void createDisplay(platform::HWND window);
    void createSurfaces();
    void releaseDisplay();

    // Builds the palette through the renderer and hands it over one entry at a time.
    void uploadPalette(const Renderer& renderer);

    PresentOutcome presentFrame(Renderer& renderer, int32_t frameRate);

    platform::IDirectDraw* directDraw = nullptr;
    platform::IDirectDrawSurface* primarySurface = nullptr;
    platform::IDirectDrawSurface* offscreenSurface = nullptr;
    platform::IDirectDrawPalette* displayPalette = nullptr;
    platform::PALETTEENTRY paletteEntries[256] = {};

private:
    platform::Platform& platform_;
};
