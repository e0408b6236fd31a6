// Shows the in-memory screen in an SDL window: while the 640 x 480 x 8 mode is
// set, every copy to the primary surface is converted through the primary's
// palette into a streaming texture and presented; outside the mode the window
// is black. Only the top-left 224 x 296 of the screen is shown (the board
// draws nowhere else): scaled by a whole factor (nearest neighbour), centred,
// black around it. Presenting never waits for the vertical blank: the frame
// clock paces. An overlay, when there is one, is drawn over the picture each
// time it is shown.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/direct_draw.h"
#include "platform/sdl/picture_overlay.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/soft/soft_direct_draw.h"

namespace platform {

// Converts the top-left `width` x `height` of an 8-bit palettised picture
// (`pitch` bytes per row) into 32-bit ARGB pixels (`outPitch` bytes per row),
// alpha opaque.
void convertPicture(const uint8_t* pixels, int pitch, int width, int height, const PALETTEENTRY* palette,
                    uint32_t* out, int outPitch);

class SdlScreenPresenter : public SdlWindowSystem::Observer {
public:
    // The part of the screen that is shown.
    static constexpr int kShownWidth = 224;
    static constexpr int kShownHeight = 296;

    // windowScale: the whole factor asked for while the picture is in a
    // window (not full screen); 0: the largest that fits.
    SdlScreenPresenter(SdlWindowSystem& windows, int windowScale = 0);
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
    void show();

    SdlWindowSystem& windows_;
    int windowScale_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    PictureOverlay* overlay_ = nullptr;
};

}  // namespace platform
