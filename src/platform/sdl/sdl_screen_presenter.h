// Shows the in-memory screen in an SDL window: while the 640 x 480 x 8 mode is
// set, every copy to the primary surface is converted through the primary's
// palette into a streaming texture and presented; outside the mode the window
// is black. Only the top-left 224 x 296 of the screen is shown (the board
// draws nowhere else), or its 224 x 288 playfield without the frame-rate line
// under it: scaled by a whole factor (nearest neighbour), centred, black
// around it, with the scanline filter over it when asked for. Presenting waits
// for the display's refresh only when vsync is asked for and keeps the frame
// clock in charge (see vsync_pacing.h). An overlay, when there is one, is
// drawn over the picture each time it is shown.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/direct_draw.h"
#include "platform/sdl/picture_overlay.h"
#include "platform/picture_size.h"
#include "platform/sdl/sdl_settings.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/soft/soft_direct_draw.h"

namespace platform {

// Converts the top-left `width` x `height` of an 8-bit palettised picture
// (`pitch` bytes per row) into 32-bit ARGB pixels (`outPitch` bytes per row),
// alpha opaque.
void convertPicture(const uint8_t* pixels, int pitch, int width, int height, const PALETTEENTRY* palette,
                    uint32_t* out, int outPitch);

// The part of the screen that is shown: the playfield, and the frame-rate
// line under it when that is asked for.
constexpr int kShownWidth = kPictureWidth;
constexpr int kShownHeight = kPictureHeight;
int shownHeight(bool frameRateLine);

// Where the shown part goes in an output of the given size: in a window at the
// scale asked for (when it fits), full screen at the largest that fits.
PicturePlacement placeShownPicture(int outputWidth, int outputHeight, const SdlSettings& video, bool fullScreen);

class SdlScreenPresenter : public SdlWindowSystem::Observer {
public:
    static constexpr int kShownWidth = platform::kShownWidth;
    static constexpr int kShownHeight = platform::kShownHeight;

    // video: the scale asked for in a window, the frame-rate line, the
    // scanlines and vsync (the rest is not the presenter's).
    SdlScreenPresenter(SdlWindowSystem& windows, const SdlSettings& video = {});
    ~SdlScreenPresenter() override;

    SdlScreenPresenter(const SdlScreenPresenter&) = delete;
    SdlScreenPresenter& operator=(const SdlScreenPresenter&) = delete;

    // The mode is set for `window`: make the renderer and the texture and show
    // black. False when the window is gone or SDL cannot render into it.
    bool beginMode(HWND window);
    // The desktop mode is back: the window goes black.
    void endMode();
    bool inMode() const { return texture_ != nullptr; }

    // A copy reached the primary surface: show the screen's picture.
    void present(const SoftScreen& screen);

    // Shows as `video` asks from now on, and the last picture again at once.
    void setVideo(const SdlSettings& video);

    // Drawn over the picture from now on; null: none. Not owned; it must stay
    // until it is replaced or the presenter goes.
    void setOverlay(PictureOverlay* overlay);

    void windowCreated(HWND window, SDL_Window* sdlWindow) override;
    void windowNeedsRedraw(HWND window, SDL_Window* sdlWindow) override;
    void windowDestroying(HWND window, SDL_Window* sdlWindow) override;
    // No frames come while the program waits: the overlay's changes are shown on the last picture.
    void waitingForMessages() override;

private:
    bool useWindow(SDL_Window* sdlWindow);
    void releaseRenderer();
    void applyVsync();
    void show();

    SdlWindowSystem& windows_;
    SdlSettings video_;
    // The scanline rows for the last placement, kept while it stays.
    PicturePlacement scanlinePlacement_;
    std::vector<SDL_Rect> scanlineRows_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    PictureOverlay* overlay_ = nullptr;
};

}  // namespace platform
