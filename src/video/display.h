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
    // The copy to the screen is tried at most this many times in one frame,
    // counting the first try and every retry after DDERR_SURFACELOST (each one
    // after restoring both surfaces) or DDERR_WASSTILLDRAWING. While another
    // program holds the display the surfaces cannot be restored, and a device
    // may stay busy; the bound keeps such a frame from spinning for ever. At the
    // bound the frame ends as for any other copy error (CopyFailed), and the
    // next frame tries again.
    static constexpr int kMaxCopyAttempts = 16;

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

    // Lock the off-screen surface (without waiting), draw the frame and the
    // frame-rate digits, unlock, and copy the 224 x 296 picture to the screen.
    // A missing surface counts as a failed lock. Whenever the surfaces are
    // found lost (at the lock or at the copy) both are restored, primary
    // first, and every cell is marked so the next frame repaints the picture
    // the lost memory held.
    PresentOutcome presentFrame(Renderer& renderer, int32_t frameRate);

    platform::IDirectDraw* directDraw = nullptr;
    platform::IDirectDrawSurface* primarySurface = nullptr;
    platform::IDirectDrawSurface* offscreenSurface = nullptr;
    platform::IDirectDrawPalette* displayPalette = nullptr;
    platform::PALETTEENTRY paletteEntries[256] = {};

private:
    PresentOutcome copyToScreen(Renderer& renderer);
    void restoreSurfaces(Renderer& renderer);

    platform::Platform& platform_;
};
