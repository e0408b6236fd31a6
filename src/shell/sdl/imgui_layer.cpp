#include "shell/sdl/imgui_layer.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

namespace shell {

ImGuiLayer::ImGuiLayer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);  // CreateContext makes only the first context current
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's is written to disk
    io.LogFilename = nullptr;
    io.Fonts->AddFontDefault();
    // Plain boxes: no soft edges to blend, fewer triangles.
    ImGuiStyle& style = ImGui::GetStyle();
    style.AntiAliasedFill = false;
    style.AntiAliasedLines = false;
    style.AntiAliasedLinesUseTex = false;
    ImGui::SetCurrentContext(previous != nullptr ? previous : context_);
}

ImGuiLayer::~ImGuiLayer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    detach();
    ImGui::DestroyContext(context_);
    if (previous != context_) ImGui::SetCurrentContext(previous);
}

void ImGuiLayer::begin(SDL_Renderer* renderer) {
    ImGui::SetCurrentContext(context_);
    if (renderer == renderer_) return;
    detach();
    ImGui_ImplSDLRenderer_Init(renderer);
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
    // ImGui's font is a bitmap font: sampled without blending, its pixels stay sharp.
    if (auto* font = static_cast<SDL_Texture*>(ImGui::GetIO().Fonts->TexID))
        SDL_SetTextureScaleMode(font, SDL_ScaleModeNearest);
    renderer_ = renderer;
}

void ImGuiLayer::makeCurrent() { ImGui::SetCurrentContext(context_); }

void ImGuiLayer::detach() {
    if (renderer_ == nullptr) return;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_Shutdown();
    renderer_ = nullptr;
}

}  // namespace shell
