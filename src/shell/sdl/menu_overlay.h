// The in-program menu drawn with Dear ImGui over the SDL program's picture:
// a dark panel inside the picture with the page's title and items, the chosen
// one lit, what cannot be chosen grey, on the state pages each slot's
// thumbnail, and at its bottom the on-screen messages (what a choice did stays
// readable, and they never cover the menu's own lines). The mouse points and
// clicks: its SDL events come straight from the window system
// (SdlEventObserver) into a MenuPointer, and a click becomes the menu's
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
#include "shell/menu_pointer.h"
#include "shell/sdl/message_overlay.h"
#include "shell/sdl/imgui_layer.h"

namespace shell {

class MenuOverlay : public platform::PictureOverlay, public platform::SdlEventObserver {
public:
    // The messages are drawn over the picture while the menu is closed, and
    // inside its panel while it is open; neither is owned.
    MenuOverlay(Menu& menu, MessageOverlay& messages);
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

    // Draws the open menu; the messages' place in it, or nothing when they go over the picture.
    std::optional<platform::PicturePlacement> drawMenu(SDL_Renderer* renderer, int outputWidth, int outputHeight,
                                                       const platform::PicturePlacement& picture);
    void dropThumbnails();
    // The slot's picture as a texture, read again when its file changed; null
    // when it cannot be read.
    SDL_Texture* thumbnail(SDL_Renderer* renderer, const std::string& file);

    Menu& menu_;
    MessageOverlay& messages_;
    ImGuiLayer layer_;
    std::map<std::string, Thumbnail> thumbnails_;
    uint64_t drawnRevision_ = 0;
    bool drawnOpen_ = false;
    // In window coordinates.
    MenuPointer pointer_;
    bool pointerMoved_ = false;
};

}  // namespace shell
