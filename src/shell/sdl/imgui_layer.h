// One Dear ImGui context drawing on an SDL_Renderer. Each overlay has its
// own, so their settings and state never mix: nothing is written to disk,
// ImGui's 13-pixel bitmap font, plain edges. ImGui's renderer half works on
// one renderer at a time, and the window's renderer is made again when the
// window is.
#pragma once

#include <SDL.h>

struct ImGuiContext;

namespace shell {

class ImGuiLayer {
public:
    // The context current before stays current.
    ImGuiLayer();
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // This layer's context made current, its renderer half on `renderer`.
    void begin(SDL_Renderer* renderer);
    // This layer's context made current, for feeding it events.
    void makeCurrent();
    SDL_Renderer* renderer() const { return renderer_; }
    // The renderer half lets go of its renderer (the font's texture goes
    // while the renderer is still there).
    void detach();

private:
    ImGuiContext* context_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace shell
