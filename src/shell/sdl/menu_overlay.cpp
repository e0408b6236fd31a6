#include "shell/sdl/menu_overlay.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <png.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <system_error>
#include <vector>

#include "files/regular_file.h"
#include "shell/slot_picture.h"
#include "platform/picture_size.h"

namespace shell {

namespace {

// As the messages: ImGui's 13-pixel font at whole multiples of its size.
constexpr float kFontPixels = 13.0f;
constexpr ImU32 kPanelColour = IM_COL32(0, 0, 0, 232);
constexpr ImU32 kTitleColour = IM_COL32(255, 224, 96, 255);
constexpr ImU32 kTextColour = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kGreyColour = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kChosenColour = IM_COL32(48, 80, 160, 255);
constexpr ImU32 kPointerColour = IM_COL32(255, 255, 255, 255);
// The board's picture, whose thumbnails the slots have.
constexpr float kThumbnailAspect = static_cast<float>(platform::kPictureWidth) / platform::kPlayfieldHeight;

bool inside(const ImVec2& point, const ImVec2& from, const ImVec2& to) {
    return point.x >= from.x && point.x < to.x && point.y >= from.y && point.y < to.y;
}

}  // namespace

MenuOverlay::MenuOverlay(Menu& menu, platform::PictureOverlay& under) : menu_(menu), under_(under) {}

MenuOverlay::~MenuOverlay() { dropThumbnails(); }

void MenuOverlay::dropThumbnails() {
    for (auto& [file, picture] : thumbnails_)
        if (picture.texture != nullptr) SDL_DestroyTexture(picture.texture);
    thumbnails_.clear();
}

void MenuOverlay::rendererDestroying(SDL_Renderer* renderer) {
    under_.rendererDestroying(renderer);
    if (renderer != layer_.renderer()) return;
    dropThumbnails();  // textures of the renderer that goes
    layer_.detach();
}

bool MenuOverlay::needsRedraw() {
    // The messages' check first: it takes down those whose time is over.
    const bool underChanged = under_.needsRedraw();
    if (menu_.isOpen() != drawnOpen_ || menu_.revision() != drawnRevision_) return true;
    return underChanged || (menu_.isOpen() && (pointerMoved_ || click_));
}

void MenuOverlay::sdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            pointer_ = SDL_Point{event.motion.x, event.motion.y};
            pointerMoved_ = true;
            return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !menu_.isOpen()) return;
            pointer_ = SDL_Point{event.button.x, event.button.y};
            click_ = pointer_;
            return;
        default:
            return;
    }
}

SDL_Texture* MenuOverlay::thumbnail(SDL_Renderer* renderer, const std::string& file) {
    std::error_code unknown;
    const std::filesystem::file_time_type writtenAt = std::filesystem::last_write_time(file, unknown);
    if (unknown) return nullptr;
    Thumbnail& kept = thumbnails_[file];
    if (kept.texture != nullptr && kept.writtenAt == writtenAt) return kept.texture;
    if (kept.texture != nullptr) SDL_DestroyTexture(kept.texture);
    kept = {nullptr, writtenAt};

    // The size from the header first: a picture larger than a slot's is not
    // decoded at all (the slot's row says why).
    std::string error;
    const auto bytes = files::readRegularFile(file, kLargestSlotPictureFile, "a slot's picture", &error);
    if (!bytes) return nullptr;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes->data(), bytes->size()) == 0) return nullptr;
    if (!slotPictureSizeProblem(image.width, image.height).empty()) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return nullptr;
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    kept.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (kept.texture == nullptr) return nullptr;
    SDL_UpdateTexture(kept.texture, nullptr, pixels.data(), width * 4);
    SDL_SetTextureScaleMode(kept.texture, SDL_ScaleModeLinear);  // shrunk: blended reads best
    return kept.texture;
}

void MenuOverlay::draw(SDL_Renderer* renderer, int outputWidth, int outputHeight,
                       const platform::PicturePlacement& picture) {
    drawMenu(renderer, outputWidth, outputHeight, picture);
    // The messages over the menu: what a choice in it did stays readable.
    under_.draw(renderer, outputWidth, outputHeight, picture);
}

void MenuOverlay::drawMenu(SDL_Renderer* renderer, int outputWidth, int outputHeight,
                           const platform::PicturePlacement& picture) {
    drawnOpen_ = menu_.isOpen();
    drawnRevision_ = menu_.revision();
    // The pointer chooses only when it moves: resting over a row, it would
    // otherwise take back every choice the keys make.
    const bool pointerMoved = pointerMoved_;
    pointerMoved_ = false;
    const std::optional<SDL_Point> click = click_;
    click_.reset();
    if (!menu_.isOpen() || outputWidth <= 0 || outputHeight <= 0) return;
    if (renderer != layer_.renderer()) dropThumbnails();
    layer_.begin(renderer);

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(outputWidth), static_cast<float>(outputHeight));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();

    // The pointer from window coordinates to the output's pixels.
    int windowWidth = outputWidth;
    int windowHeight = outputHeight;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    const auto toOutput = [&](SDL_Point point) {
        return ImVec2(static_cast<float>(point.x) * outputWidth / std::max(windowWidth, 1),
                      static_cast<float>(point.y) * outputHeight / std::max(windowHeight, 1));
    };

    const float scale = static_cast<float>(std::max(picture.scale, 1));
    const float fontSize = kFontPixels * scale;
    const float margin = 4 * scale;
    const float padding = 2 * scale;
    const ImVec2 panelFrom(static_cast<float>(picture.x) + margin, static_cast<float>(picture.y) + margin);
    const ImVec2 panelTo(static_cast<float>(picture.x + picture.width) - margin,
                         static_cast<float>(picture.y + picture.height) - margin);
    const float innerWidth = panelTo.x - panelFrom.x - 2 * padding;
    ImFont* font = ImGui::GetFont();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(panelFrom, panelTo, kPanelColour);

    const std::string title = menu_.title();
    const ImVec2 titleSize = font->CalcTextSizeA(fontSize, FLT_MAX, innerWidth, title.c_str());
    list->AddText(font, fontSize, ImVec2(panelFrom.x + padding, panelFrom.y + padding), kTitleColour, title.c_str(),
                  nullptr, innerWidth);
    const float listTop = panelFrom.y + 2 * padding + std::ceil(titleSize.y) + padding;

    // The state pages give each row room for its thumbnail; a page with more
    // rows than fit shows those around the chosen one.
    const std::vector<MenuItem> items = menu_.items();
    const bool slotPage = menu_.page() == MenuPage::SaveState || menu_.page() == MenuPage::LoadState;
    // The chosen item in full at the bottom, wrapped.
    const std::string detail = menu_.detail();
    float detailHeight = 0;
    if (!detail.empty()) {
        detailHeight = std::ceil(font->CalcTextSizeA(fontSize, FLT_MAX, innerWidth, detail.c_str()).y) + padding;
        list->AddText(font, fontSize, ImVec2(panelFrom.x + padding, panelTo.y - padding - detailHeight + padding),
                      kTitleColour, detail.c_str(), nullptr, innerWidth);
    }
    const float available = panelTo.y - padding - detailHeight - listTop;
    const int count = static_cast<int>(items.size());
    float rowHeight = fontSize + 2 * padding;
    if (slotPage) rowHeight = std::max(rowHeight, std::min(std::floor(available / count), 36 * scale));
    const int visible = std::max(1, std::min(count, static_cast<int>(available / rowHeight)));
    const int first = std::clamp(menu_.cursor() - visible / 2, 0, count - visible);

    const std::optional<ImVec2> pointer = pointer_ ? std::optional(toOutput(*pointer_)) : std::nullopt;
    for (int row = 0; row < visible; ++row) {
        const int index = first + row;
        const MenuItem& item = items[static_cast<size_t>(index)];
        const ImVec2 from(panelFrom.x + padding, listTop + static_cast<float>(row) * rowHeight);
        const ImVec2 to(panelTo.x - padding, from.y + rowHeight);
        if (index == menu_.cursor()) list->AddRectFilled(from, to, kChosenColour);
        float textLeft = from.x + padding;
        if (slotPage && index < static_cast<int>(items.size()) - 1) {
            const float thumbHeight = rowHeight - padding;
            const float thumbWidth = std::floor(thumbHeight * kThumbnailAspect);
            const std::string& file = menu_.slotPicture(index);
            if (SDL_Texture* texture = file.empty() ? nullptr : thumbnail(renderer, file))
                list->AddImage(texture, ImVec2(from.x + padding, from.y + padding / 2),
                               ImVec2(from.x + padding + thumbWidth, from.y + padding / 2 + thumbHeight));
            textLeft += thumbWidth + padding;
        }
        const float textTop = from.y + std::floor((rowHeight - fontSize) / 2);
        const ImU32 colour = item.enabled ? kTextColour : kGreyColour;
        list->PushClipRect(from, to, true);
        list->AddText(font, fontSize, ImVec2(textLeft, textTop), colour, item.label.c_str());
        if (!item.value.empty()) {
            const float valueWidth = font->CalcTextSizeA(fontSize, FLT_MAX, 0, item.value.c_str()).x;
            const float labelWidth = font->CalcTextSizeA(fontSize, FLT_MAX, 0, item.label.c_str()).x;
            const float valueLeft = std::max(to.x - padding - valueWidth, textLeft + labelWidth + fontSize);
            list->AddText(font, fontSize, ImVec2(valueLeft, textTop), colour, item.value.c_str());
        }
        list->PopClipRect();

        if (pointer && inside(*pointer, from, to)) {
            if (click && inside(toOutput(*click), from, to)) {
                if (auto command = menu_.click(index)) {
                    menu_.queue(*command);
                    // Wakes the program's wait so it carries the command out now.
                    SDL_Event wake{};
                    wake.type = SDL_USEREVENT;
                    SDL_PushEvent(&wake);
                }
            } else if (pointerMoved) {
                menu_.point(index);
            }
        }
    }

    // Full screen hides the system's pointer: the menu draws its own.
    if (pointer && SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE) {
        const ImVec2 tip = *pointer;
        list->AddTriangleFilled(tip, ImVec2(tip.x, tip.y + 12 * scale / 2 + 6),
                                ImVec2(tip.x + 8 * scale / 2 + 4, tip.y + 8 * scale / 2 + 4), kPointerColour);
    }

    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    drawnRevision_ = menu_.revision();
}

}  // namespace shell
