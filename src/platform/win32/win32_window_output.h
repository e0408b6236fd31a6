// Shows the board's picture in an ordinary window of the desktop, the way a
// windowed DirectDraw program does: a DirectDraw object at the normal
// cooperative level, the primary surface clipped to the window, and a small
// off-screen surface in the desktop's pixel format that holds the picture and
// is stretched onto the window with one Blt. The picture goes at the largest
// whole-number scale that fits (or the one asked for), centred, black around.
// Full screen is the same window made borderless over its whole monitor: the
// desktop's resolution stays as it is.
//
// The text over the picture (the on-screen messages) is drawn with GDI on the
// off-screen surface, so it is scaled with the picture like every pixel of it,
// and never reaches the emulated screen.
//
// Only this file's .cpp includes the system's headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_size.h"

namespace win32 {

// What goes over the picture: messages at the bottom (oldest first) and the
// pause mark at the top.
struct OverlayText {
    std::vector<std::string> messages;
    bool paused = false;
};

class WindowOutput {
public:
    static constexpr int kPictureWidth = platform::kPictureWidth;
    static constexpr int kPictureHeight = platform::kPictureHeight;

    WindowOutput() = default;
    ~WindowOutput();
    WindowOutput(const WindowOutput&) = delete;
    WindowOutput& operator=(const WindowOutput&) = delete;

    // The picture goes to `window` from now on, shaped as asked. scale: the
    // whole factor a window is sized for; 0: the largest that fits the screen.
    // The cursor was hidden by the program when it made the window.
    void attach(void* window, bool fullScreen, int scale);
    // The window keeps its shape; the DirectDraw objects go.
    void detach();
    bool attached() const { return window_ != nullptr; }
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool fullScreen);

    // A new picture: kPictureWidth x kPictureHeight pixels 0x00RRGGBB.
    void showPicture(const uint32_t* pixels);
    void setOverlay(OverlayText overlay);
    // The same, shown with the next picture.
    void setOverlayQuietly(OverlayText overlay) { overlay_ = std::move(overlay); }
    // The last picture again (the window was resized, uncovered, the overlay changed).
    void redraw();

    // The messages the output answers for the window it shows on: F11 and
    // Alt+Enter switch between window and full screen, a resize or a paint
    // draws again. True when the message was taken (*result is its answer).
    bool handleMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);

private:
    bool makeSurfaces();
    void releaseSurfaces();
    void shape();
    void draw();
    bool fillSurface();
    void drawText(void* deviceContext);

    void* window_ = nullptr;
    bool fullScreen_ = false;
    int scale_ = 0;
    bool cursorHidden_ = true;
    void* directDraw_ = nullptr;  // IDirectDraw*
    void* primary_ = nullptr;     // IDirectDrawSurface*
    void* picture_ = nullptr;     // IDirectDrawSurface*
    void* clipper_ = nullptr;     // IDirectDrawClipper*
    std::vector<uint32_t> pixels_;
    OverlayText overlay_;
    bool bandsDrawn_ = false;  // since the window last changed shape or was uncovered
};

}  // namespace win32
