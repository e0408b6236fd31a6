// The main window's two ways of showing the picture, full screen or a window
// sized for it, and the keys that switch between them.
#include <SDL.h>

#include "platform/sdl/picture_placement.h"
#include "platform/sdl/sdl_screen_presenter.h"
#include "platform/sdl/sdl_window_system.h"

namespace platform {

void SdlWindowSystem::windowedSize(int scale, int* width, int* height, bool frameRateLine) {
    const int pictureWidth = kShownWidth;
    const int pictureHeight = shownHeight(frameRateLine);
    if (scale <= 0) {
        // The largest whole scale that leaves room for the desktop's panels and
        // the window's frame; at least one.
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
        scale = largestWholeScale(usable.w * 9 / 10, usable.h * 9 / 10, pictureWidth, pictureHeight);
        if (scale < 1) scale = 1;
    }
    *width = pictureWidth * scale;
    *height = pictureHeight * scale;
}

SdlWindowSystem::Window* SdlWindowSystem::mainWindow() const {
    Window* main = nullptr;
    for (const auto& window : windows_) {
        if (window->alive && window->main) main = window.get();
    }
    return main;
}

void SdlWindowSystem::setFullScreen(Window& main, bool fullScreen) {
    if (!fullScreen) {
        SDL_SetWindowFullscreen(main.sdl, 0);
        // A window that started full screen gets its frame and its size now.
        SDL_SetWindowAlwaysOnTop(main.sdl, SDL_FALSE);
        SDL_SetWindowBordered(main.sdl, SDL_TRUE);
        SDL_SetWindowResizable(main.sdl, SDL_TRUE);
        int width = 0;
        int height = 0;
        windowedSize(settings_.scale, &width, &height, settings_.showFrameRateLine);
        SDL_SetWindowSize(main.sdl, width, height);
        SDL_SetWindowPosition(main.sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        // Full screen is only a request to the window manager: without one (a
        // cabinet's bare X server) the window would keep its size while SDL
        // reports the screen's, and a slow one leaves it small for a while.
        // The window is first put over the whole display itself, so it covers
        // the screen whoever does the rest.
        SDL_Rect screen{};
        const int display = SDL_GetWindowDisplayIndex(main.sdl);
        if (display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0) {
            SDL_SetWindowPosition(main.sdl, screen.x, screen.y);
            SDL_SetWindowSize(main.sdl, screen.w, screen.h);
        }
        SDL_SetWindowFullscreen(main.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    settings_.window = !fullScreen;
    main.needsPaint = true;
    applyCursor();
}

bool SdlWindowSystem::toggleFullScreen() {
    Window* main = mainWindow();
    if (main == nullptr) return false;
    setFullScreen(*main, (SDL_GetWindowFlags(main->sdl) & SDL_WINDOW_FULLSCREEN) == 0);
    return true;
}

void SdlWindowSystem::setVideo(const SdlSettings& video) {
    const SdlSettings before = settings_;
    const bool mute = settings_.mute;
    settings_ = video;
    settings_.mute = mute;
    Window* main = mainWindow();
    if (main == nullptr) return;
    const bool fullScreen = (SDL_GetWindowFlags(main->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
    const bool sizeChanged = video.scale != before.scale || video.showFrameRateLine != before.showFrameRateLine;
    // A window keeps its place and size unless the picture's size changed;
    // then it is sized for the picture again, as when it was opened.
    if (fullScreen == video.window || (video.window && sizeChanged)) setFullScreen(*main, !video.window);
}

bool SdlWindowSystem::isToggleKey(const SDL_KeyboardEvent& key) const {
    if (key.keysym.sym == SDLK_F11) return (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) == 0;
    const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0 && (key.keysym.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) == 0;
}

}  // namespace platform
