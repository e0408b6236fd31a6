// The in-program menu drawn with Dear ImGui over the SDL program's picture,
// under the on-screen messages (what a choice did stays readable): a dark
// panel inside the picture with the page's title and items, the chosen one
// lit, what cannot be chosen grey, and on the state pages each slot's
// thumbnail. The mouse points and clicks: its SDL events come straight from
// the window system (SdlEventObserver), and a click becomes the menu's
// command, queued for the program to carry out after the drawing.
// Everything else about the menu is shell::Menu's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/sdl/picture_overlay.h"
#include "platform/sdl/sdl_event_observer.h"
#include "shell/menu.h"
#include "shell/sdl/imgui_layer.h"

namespace shell {

class MenuOverlay : public platform::PictureOverlay, public platform::SdlEventObserver {
public:
    // `under` is drawn first (the messages); neither is owned.
    MenuOverlay(Menu& menu, platform::PictureOverlay& under);
    ~MenuOverlay() override;
    MenuOverlay(const MenuOverlay&) = delete;
    MenuOverlay& operator=(const MenuOverlay&) = delete;

    void draw(SDL_Renderer* renderer, int outputWidth, int outputHeight,
              const platform::PicturePlacement& picture) override;
    bool needsRedraw() override;
    void rendererDestroying(SDL_Renderer* renderer) override;
    void sdlEvent(const SDL_Event& event) override;

private:
    struct Thumbnail {
        SDL_Texture* texture = nullptr;
        std::filesystem::file_time_type writtenAt{};
    };

    void drawMenu(SDL_Renderer* renderer, int outputWidth, int outputHeight, const platform::PicturePlacement& picture);
    void dropThumbnails();
    // The slot's picture as a texture, read again when its file changed; null
    // when it cannot be read.
    SDL_Texture* thumbnail(SDL_Renderer* renderer, const std::string& file);

    Menu& menu_;
    platform::PictureOverlay& under_;
    ImGuiLayer layer_;
    std::map<std::string, Thumbnail> thumbnails_;
    uint64_t drawnRevision_ = 0;
    bool drawnOpen_ = false;
    // The pointer in window coordinates, and a click not yet looked at.
    std::optional<SDL_Point> pointer_;
    std::optional<SDL_Point> click_;
    bool pointerMoved_ = false;
};

}  // namespace shell
