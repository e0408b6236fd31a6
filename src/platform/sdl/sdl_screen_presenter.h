// Shows the in-memory screen in an SDL window: while the 640 x 480 x 8 mode is
// set, every copy to the primary surface is converted through the primary's
// palette into a streaming texture and presented, scaled to fit the window
// (nearest neighbour, black bars); outside the mode the window is black.
// Presenting never waits for the vertical blank: the frame clock paces.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/direct_draw.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/soft/soft_direct_draw.h"

namespace platform {

// Converts an 8-bit palettised picture of SoftScreen's size (`pitch` bytes per
// row) into 32-bit ARGB pixels (`outPitch` bytes per row), alpha opaque.
void convertPicture(const uint8_t* pixels, int pitch, const PALETTEENTRY* palette, uint32_t* out, int outPitch);

class SdlScreenPresenter : public SdlWindowSystem::Observer {
public:
    explicit SdlScreenPresenter(SdlWindowSystem& windows);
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

    void windowNeedsRedraw(HWND window, SDL_Window* sdlWindow) override;
    void windowDestroying(HWND window, SDL_Window* sdlWindow) override;

private:
    bool useWindow(SDL_Window* sdlWindow);
    void releaseRenderer();
    void show();

    SdlWindowSystem& windows_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace platform
