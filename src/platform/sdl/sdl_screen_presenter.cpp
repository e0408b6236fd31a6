#include "platform/sdl/sdl_screen_presenter.h"

namespace platform {

void convertPicture(const uint8_t* pixels, int pitch, const PALETTEENTRY* palette, uint32_t* out, int outPitch) {
    uint32_t colours[256];
    for (int index = 0; index < 256; ++index) {
        const PALETTEENTRY& entry = palette[index];
        colours[index] = 0xFF000000u | (uint32_t{entry.peRed} << 16) | (uint32_t{entry.peGreen} << 8) | entry.peBlue;
    }
    for (int y = 0; y < SoftScreen::kHeight; ++y) {
        const uint8_t* source = pixels + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* target = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<ptrdiff_t>(y) * outPitch);
        for (int x = 0; x < SoftScreen::kWidth; ++x) target[x] = colours[source[x]];
    }
}

SdlScreenPresenter::SdlScreenPresenter(SdlWindowSystem& windows) : windows_(windows) {
    windows_.setObserver(this);
}

SdlScreenPresenter::~SdlScreenPresenter() {
    releaseRenderer();
    windows_.setObserver(nullptr);
}

bool SdlScreenPresenter::useWindow(SDL_Window* sdlWindow) {
    if (sdlWindow == nullptr) return false;
    if (sdlWindow == window_ && renderer_ != nullptr) return true;
    releaseRenderer();
    // No vertical-blank wait: the frame clock paces the frames.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    renderer_ = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    window_ = sdlWindow;
    SDL_RenderSetLogicalSize(renderer_, SoftScreen::kWidth, SoftScreen::kHeight);
    return true;
}

void SdlScreenPresenter::releaseRenderer() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

bool SdlScreenPresenter::beginMode(HWND window) {
    if (!useWindow(windows_.sdlWindow(window))) return false;
    if (texture_ == nullptr) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     SoftScreen::kWidth, SoftScreen::kHeight);
        if (texture_ == nullptr) return false;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    // The new mode starts black, as a freshly switched screen does.
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &memory, &pitch) == 0) {
        for (int y = 0; y < SoftScreen::kHeight; ++y) {
            SDL_memset(static_cast<uint8_t*>(memory) + static_cast<ptrdiff_t>(y) * pitch, 0, SoftScreen::kWidth * 4);
        }
        SDL_UnlockTexture(texture_);
    }
    show();
    return true;
}

void SdlScreenPresenter::endMode() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    show();
}

void SdlScreenPresenter::present(const SoftScreen& screen) {
    if (texture_ == nullptr) return;
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &memory, &pitch) != 0) return;
    convertPicture(screen.picture(), SoftScreen::kPitch, screen.palette(), static_cast<uint32_t*>(memory), pitch);
    SDL_UnlockTexture(texture_);
    show();
}

void SdlScreenPresenter::show() {
    if (renderer_ == nullptr) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlScreenPresenter::windowNeedsRedraw(HWND, SDL_Window* sdlWindow) {
    // In the mode only the mode's window is drawn; otherwise any window painted
    // gets its black background.
    if (texture_ != nullptr && sdlWindow != window_) return;
    if (!useWindow(sdlWindow)) return;
    show();
}

void SdlScreenPresenter::windowDestroying(HWND, SDL_Window* sdlWindow) {
    if (sdlWindow == window_) releaseRenderer();
}

}  // namespace platform
