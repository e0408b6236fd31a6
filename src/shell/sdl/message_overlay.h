// The on-screen messages drawn with Dear ImGui over the SDL program's picture:
// each message in a translucent dark box, stacked at the bottom of the
// picture with the newest lowest, and the paused mark at its top, the text
// scaled by the picture's whole factor so it is as readable at 1x as at 6x.
// Drawn on the output only, after the picture; nothing when there is nothing
// to show, so the overlay costs nothing then.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/picture_overlay.h"
#include "shell/on_screen_messages.h"
#include "shell/sdl/imgui_layer.h"

namespace shell {

class MessageOverlay : public platform::PictureOverlay {
public:
    // The text shown while the program is paused.
    static constexpr const char* kPausedMark = "PAUSED";

    explicit MessageOverlay(OnScreenMessages& messages);
    MessageOverlay(const MessageOverlay&) = delete;
    MessageOverlay& operator=(const MessageOverlay&) = delete;

    void draw(SDL_Renderer* renderer, int outputWidth, int outputHeight,
              const platform::PicturePlacement& picture) override;
    bool needsRedraw() override;
    void rendererDestroying(SDL_Renderer* renderer) override;

private:
    OnScreenMessages& messages_;
    ImGuiLayer layer_;
    uint64_t drawnRevision_ = 0;
};

}  // namespace shell
