#include "platform/sdl/sdl_screen_presenter.h"

#include "platform/sdl/picture_placement.h"
#include "platform/sdl/scanline_filter.h"
#include "platform/sdl/vsync_pacing.h"

namespace platform {

void convertPicture(const uint8_t* pixels, int pitch, int width, int height, const PALETTEENTRY* palette,
                    uint32_t* out, int outPitch) {
    uint32_t colours[256];
    for (int index = 0; index < 256; ++index) {
        const PALETTEENTRY& entry = palette[index];
        colours[index] = 0xFF000000u | (uint32_t{entry.peRed} << 16) | (uint32_t{entry.peGreen} << 8) | entry.peBlue;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = pixels + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* target = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<ptrdiff_t>(y) * outPitch);
        for (int x = 0; x < width; ++x) target[x] = colours[source[x]];
    }
}

int shownHeight(bool frameRateLine) { return frameRateLine ? kShownHeight : kPlayfieldHeight; }

PicturePlacement placeShownPicture(int outputWidth, int outputHeight, const SdlSettings& video, bool fullScreen) {
    return placePicture(outputWidth, outputHeight, kShownWidth, shownHeight(video.showFrameRateLine),
                        fullScreen ? 0 : video.scale);
}

SdlScreenPresenter::SdlScreenPresenter(SdlWindowSystem& windows, const SdlSettings& video)
    : windows_(windows), video_(video) {
    windows_.setObserver(this);
}

void SdlScreenPresenter::setVideo(const SdlSettings& video) {
    const bool vsyncChanged = video.vsync != video_.vsync;
    video_ = video;
    if (vsyncChanged) applyVsync();
    show();
}

void SdlScreenPresenter::applyVsync() {
    if (renderer_ == nullptr) return;
    bool wanted = video_.vsync;
    if (wanted) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        const int refresh = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
        wanted = vsyncKeepsPace(refresh);
    }
    // A renderer that cannot wait for the display refuses, and keeps
    // presenting at once; the frame clock paces either way.
    SDL_RenderSetVSync(renderer_, wanted ? 1 : 0);
}

SdlScreenPresenter::~SdlScreenPresenter() {
    releaseRenderer();
    windows_.setObserver(nullptr);
}

bool SdlScreenPresenter::useWindow(SDL_Window* sdlWindow) {
    if (sdlWindow == nullptr) return false;
    if (sdlWindow == window_ && renderer_ != nullptr) return true;
    releaseRenderer();
    // Made without the vertical-blank wait; applyVsync asks for it when wanted.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // A software renderer draws into the window's surface. Left alone, SDL
    // backs that surface on X11 with a texture of another (OpenGL) renderer,
    // which without a graphics card is a second software rasteriser and costs
    // more than the whole emulation; the system's own shared-memory image is
    // far cheaper. (The environment variable still wins.)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    window_ = sdlWindow;
    applyVsync();
    return true;
}

void SdlScreenPresenter::releaseRenderer() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) {
        if (overlay_ != nullptr) overlay_->rendererDestroying(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

bool SdlScreenPresenter::beginMode(HWND window) {
    if (!useWindow(windows_.sdlWindow(window))) return false;
    if (texture_ == nullptr) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kShownWidth,
                                     kShownHeight);
        if (texture_ == nullptr) return false;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    // The new mode starts black, as a freshly switched screen does.
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &memory, &pitch) == 0) {
        for (int y = 0; y < kShownHeight; ++y) {
            SDL_memset(static_cast<uint8_t*>(memory) + static_cast<ptrdiff_t>(y) * pitch, 0, kShownWidth * 4);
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
    convertPicture(screen.picture(), SoftScreen::kPitch, kShownWidth, kShownHeight, screen.palette(),
                   static_cast<uint32_t*>(memory), pitch);
    SDL_UnlockTexture(texture_);
    show();
}

void SdlScreenPresenter::show() {
    if (renderer_ == nullptr) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int width = 0;
    int height = 0;
    if (texture_ != nullptr && SDL_GetRendererOutputSize(renderer_, &width, &height) == 0) {
        // The scale asked for applies in a window; full screen takes the largest.
        const bool fullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        const PicturePlacement placement = placeShownPicture(width, height, video_, fullScreen);
        const SDL_Rect source{0, 0, kShownWidth, shownHeight(video_.showFrameRateLine)};
        const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
        SDL_RenderCopy(renderer_, texture_, &source, &target);
        if (video_.scanlines) {
            if (!(placement == scanlinePlacement_)) {
                scanlineRows_ = scanlineRows(placement);
                scanlinePlacement_ = placement;
            }
            if (!scanlineRows_.empty()) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, kScanlineAlpha);
                SDL_RenderFillRects(renderer_, scanlineRows_.data(), static_cast<int>(scanlineRows_.size()));
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            }
        }
        if (overlay_ != nullptr) overlay_->draw(renderer_, width, height, placement);
    }
    SDL_RenderPresent(renderer_);
}

void SdlScreenPresenter::setOverlay(PictureOverlay* overlay) {
    if (overlay_ != nullptr && overlay != overlay_ && renderer_ != nullptr) overlay_->rendererDestroying(renderer_);
    overlay_ = overlay;
}

void SdlScreenPresenter::waitingForMessages() {
    if (overlay_ != nullptr && texture_ != nullptr && overlay_->needsRedraw()) show();
}

void SdlScreenPresenter::windowCreated(HWND, SDL_Window* sdlWindow) {
    // The renderer is made while the window is still hidden: an accelerated
    // one may have to make the window again, and keys pressed into the first
    // one would be lost.
    if (texture_ == nullptr) useWindow(sdlWindow);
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
