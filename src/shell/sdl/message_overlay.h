// The on-screen messages drawn with Dear ImGui over the SDL program's picture:
// each message in a translucent dark box, stacked at the bottom of the
// picture with the newest lowest, and the paused mark at its top, the text
// scaled by the picture's whole factor so it is as readable at 1x as at 6x.
// While the menu is open it gives them a place of their own in its panel,
// and they are drawn there the same way.
// Drawn on the output only, after the picture; nothing when there is nothing
// to show, so the overlay costs nothing then.
#pragma once

#include <SDL.h>

#include <cstdint>

struct ImFont;

#include "platform/sdl/picture_overlay.h"
#include "shell/on_screen_messages.h"
#include "shell/sdl/imgui_layer.h"

namespace shell {

class MessageOverlay : public platform::PictureOverlay {
public:
    // The text shown while the program is paused.
    static constexpr const char* kPausedMark = "PAUSED";
    static constexpr const char* kRecordingMark = "REC";

    explicit MessageOverlay(OnScreenMessages& messages);

    OnScreenMessages& messages() { return messages_; }
    // The height the messages up now and the paused mark take, margins and
    // all, drawn into a place `width` pixels wide at the picture's `scale`;
    // 0 when there is nothing to show. Measured with `font`, the font they
    // are drawn with (each ImGui context has its own copy).
    float stackHeight(ImFont* font, float width, int scale);
    // The height of one message of one line, margins and all.
    static float oneLineHeight(int scale);
    // Nothing drawn this time (the open menu has no room for them): they count as shown.
    void skipDraw() { drawnRevision_ = messages_.revision(); }
    MessageOverlay(const MessageOverlay&) = delete;
    MessageOverlay& operator=(const MessageOverlay&) = delete;

    // `picture` is where they go: the picture itself, or their place in the menu.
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
