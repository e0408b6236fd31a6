#include "shell/sdl/message_overlay.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace shell {

namespace {

// ImGui's built-in font is a 13-pixel bitmap font: at whole multiples of its
// size, sampled without blending, its pixels are as sharp as the picture's.
constexpr float kFontPixels = 13.0f;
constexpr ImU32 kTextColour = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kBoxColour = IM_COL32(0, 0, 0, 208);  // dark, the picture still faintly showing through

// Sized in picture pixels, so the messages cover as much of the picture at
// every scale; a picture shrunk below 1x keeps the 1x text.
struct Geometry {
    explicit Geometry(int pictureScale, float width) {
        const float scale = static_cast<float>(std::max(pictureScale, 1));
        fontSize = kFontPixels * scale;
        margin = 2 * scale;
        padding = 2 * scale;
        gap = scale;
        wrapWidth = std::max(width - 2 * margin - 2 * padding, fontSize);
    }
    float fontSize, margin, padding, gap, wrapWidth;
};

// The size of `text` in its box.
ImVec2 boxedTextSize(ImFont* font, const Geometry& at, const std::string& text) {
    const ImVec2 textSize = font->CalcTextSizeA(at.fontSize, FLT_MAX, at.wrapWidth, text.c_str());
    return ImVec2(std::ceil(textSize.x) + 2 * at.padding, std::ceil(textSize.y) + 2 * at.padding);
}

}  // namespace

MessageOverlay::MessageOverlay(OnScreenMessages& messages) : messages_(messages) {
    drawnRevision_ = messages_.revision();
}

void MessageOverlay::rendererDestroying(SDL_Renderer* renderer) {
    if (renderer == layer_.renderer()) layer_.detach();
}

float MessageOverlay::stackHeight(ImFont* font, float width, int scale) {
    if (messages_.empty()) return 0;
    const Geometry at(scale, width);
    float height = 2 * at.margin;
    if (messages_.paused()) height += boxedTextSize(font, at, kPausedMark).y + at.gap;
    const std::vector<std::string> texts = messages_.shown();
    for (const std::string& text : texts) height += boxedTextSize(font, at, text).y + at.gap;
    return height - at.gap;
}

float MessageOverlay::oneLineHeight(int scale) {
    const Geometry at(scale, 0);
    return 2 * at.margin + at.fontSize + 2 * at.padding;
}

bool MessageOverlay::needsRedraw() { return messages_.revision() != drawnRevision_; }

void MessageOverlay::draw(SDL_Renderer* renderer, int outputWidth, int outputHeight,
                          const platform::PicturePlacement& picture) {
    drawnRevision_ = messages_.revision();
    if (messages_.empty() || outputWidth <= 0 || outputHeight <= 0) return;
    layer_.begin(renderer);

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(outputWidth), static_cast<float>(outputHeight));
    io.DeltaTime = 1.0f / 60.0f;  // nothing here animates
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();

    const Geometry at(picture.scale, static_cast<float>(picture.width));
    const float left = static_cast<float>(picture.x) + at.margin;
    float top = static_cast<float>(picture.y) + at.margin;
    ImFont* font = ImGui::GetFont();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const auto put = [&](ImVec2 corner, ImVec2 box, const char* text) {
        list->AddRectFilled(corner, ImVec2(corner.x + box.x, corner.y + box.y), kBoxColour);
        list->AddText(font, at.fontSize, ImVec2(corner.x + at.padding, corner.y + at.padding), kTextColour, text,
                      nullptr, at.wrapWidth);
    };

    if (messages_.recording()) {
        // A red dot and REC in the top right corner, over the window only.
        const ImVec2 box = boxedTextSize(font, at, kRecordingMark);
        const float dot = at.fontSize / 2;
        const ImVec2 corner(static_cast<float>(picture.x + picture.width) - at.margin - box.x - dot - at.padding,
                            top);
        list->AddRectFilled(corner, ImVec2(corner.x + box.x + dot + at.padding, corner.y + box.y), kBoxColour);
        list->AddCircleFilled(ImVec2(corner.x + at.padding + dot / 2, corner.y + box.y / 2), dot / 2,
                              IM_COL32(230, 30, 30, 255));
        list->AddText(font, at.fontSize, ImVec2(corner.x + 2 * at.padding + dot, corner.y + at.padding),
                      kTextColour, kRecordingMark);
    }
    if (messages_.paused()) {
        const ImVec2 box = boxedTextSize(font, at, kPausedMark);
        const float x = std::floor(static_cast<float>(picture.x) + (static_cast<float>(picture.width) - box.x) / 2);
        put(ImVec2(x, top), box, kPausedMark);
        top += box.y + at.gap;  // the messages stay below it
    }
    // The newest at the bottom, the older ones above it as long as they fit.
    const std::vector<std::string> texts = messages_.shown();
    float bottom = static_cast<float>(picture.y + picture.height) - at.margin;
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
        const ImVec2 box = boxedTextSize(font, at, *text);
        if (bottom - box.y < top) break;
        put(ImVec2(left, bottom - box.y), box, text->c_str());
        bottom -= box.y + at.gap;
    }

    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace shell
