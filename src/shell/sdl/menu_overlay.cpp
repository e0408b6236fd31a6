/*
 * Draws the menu over the picture, feeds it the mouse and hands the messages overlay the place
 * left for it. sdlEvent() only queues pointer events; drawMenu() takes them against the page as it
 * stood, lets the menu react, lays the page out again and draws it. needsRedraw() compares the
 * menu with what was last drawn, so the program can leave an unchanged picture alone. Thumbnails
 * are textures of the layer's current renderer, and have to be dropped before the layer changes to
 * another or lets go of it.
 */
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
#include "shell/menu_layout.h"

namespace shell {

namespace {

// An alpha of 232 out of 255 lets about 9 % of the picture show through the panel.
constexpr ImU32 kPanelColour = IM_COL32(0, 0, 0, 232);
constexpr ImU32 kTitleColour = IM_COL32(255, 224, 96, 255);
constexpr ImU32 kTextColour = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kGreyColour = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kChosenColour = IM_COL32(48, 80, 160, 255);
constexpr ImU32 kPointerColour = IM_COL32(255, 255, 255, 255);
// The board's picture, whose thumbnails the slots have.
constexpr float kThumbnailAspect = static_cast<float>(platform::kPictureWidth) / platform::kPlayfieldHeight;

}  // namespace

MenuOverlay::MenuOverlay(Menu& menu, MessageOverlay& messages) : menu_(menu), messages_(messages) {}

MenuOverlay::~MenuOverlay() { dropThumbnails(); }

// Has to run while the textures' renderer still exists, since SDL frees a renderer's textures
// along with it. The entries go too, so a later draw reads the files again.
void MenuOverlay::dropThumbnails() {
    for (auto& [file, picture] : thumbnails_)
        if (picture.texture != nullptr) SDL_DestroyTexture(picture.texture);
    thumbnails_.clear();
}

// The messages overlay is told before the check, because the check is about this overlay's layer
// only: with the menu not yet opened, that layer has no renderer.
void MenuOverlay::rendererDestroying(SDL_Renderer* renderer) {
    messages_.rendererDestroying(renderer);
    if (renderer != layer_.renderer()) return;
    dropThumbnails();  // textures of the renderer that goes
    layer_.detach();
}

bool MenuOverlay::needsRedraw() {
    // The messages' check first: it takes down those whose time is over.
    const bool underChanged = messages_.needsRedraw();
    if (menu_.isOpen() != drawnOpen_ || menu_.revision() != drawnRevision_) return true;
    return underChanged || (menu_.isOpen() && (pointerMoved_ || pointer_.pending()));
}

// Positions stay in window coordinates here; drawMenu() converts them when it takes them. Other
// buttons and other events return early and so ask for no redraw.
void MenuOverlay::sdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            pointer_.move(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT) return;
            const auto x = static_cast<float>(event.button.x);
            const auto y = static_cast<float>(event.button.y);
            // Each as its own event: a press and its release between two frames are still a click.
            if (event.type == SDL_MOUSEBUTTONDOWN) pointer_.press(x, y);
            else pointer_.release(x, y);
            break;
        }
        default:
            return;
    }
    // forget() empties the queue but keeps the last position, so the pointer's place is known when
    // the menu opens.
    if (!menu_.isOpen()) pointer_.forget();  // only where it is counts
    pointerMoved_ = true;
}

// Returns the texture for a slot's picture, or null when there is none to show. Textures are kept
// by file name and made again when the file's write time changes, so a newly saved slot replaces
// its old thumbnail.
SDL_Texture* MenuOverlay::thumbnail(SDL_Renderer* renderer, const std::string& file) {
    std::error_code unknown;
    const std::filesystem::file_time_type writtenAt = std::filesystem::last_write_time(file, unknown);
    if (unknown) return nullptr;
    Thumbnail& kept = thumbnails_[file];
    if (kept.texture != nullptr && kept.writtenAt == writtenAt) return kept.texture;
    if (kept.texture != nullptr) SDL_DestroyTexture(kept.texture);
    // Cleared before the file is read, so that an early return below leaves a null texture in the
    // map and not a pointer to the destroyed one.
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
    // The format comes before PNG_IMAGE_SIZE, which depends on it. RGBA takes 4 bytes a pixel: 100
    // by 50 pixels need 20,000 bytes in rows of 400, the width * 4 given to SDL_UpdateTexture.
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
    // The menu goes first because a click taken in it may close it. isOpen() is asked again
    // afterwards, and the messages then get the whole picture in the same frame.
    const std::optional<platform::PicturePlacement> messagesPlace = drawMenu(renderer, outputWidth, outputHeight, picture);
    if (!menu_.isOpen()) messages_.draw(renderer, outputWidth, outputHeight, picture);
    else if (messagesPlace) messages_.draw(renderer, outputWidth, outputHeight, *messagesPlace);
    else messages_.skipDraw();
}

// Returns the place for the messages, or nothing when the menu is closed, the output has no size
// or the layout leaves them no room.
std::optional<platform::PicturePlacement> MenuOverlay::drawMenu(SDL_Renderer* renderer, int outputWidth,
                                                                int outputHeight,
                                                                const platform::PicturePlacement& picture) {
    // Noted before the early returns: a closed menu counts as drawn too, or needsRedraw() would go
    // on answering true.
    drawnOpen_ = menu_.isOpen();
    drawnRevision_ = menu_.revision();
    pointerMoved_ = false;
    if (!menu_.isOpen()) pointer_.forget();
    if (!menu_.isOpen() || outputWidth <= 0 || outputHeight <= 0) return std::nullopt;
    // Compared before begin(), which makes the layer take the new renderer and so hides the
    // change.
    if (renderer != layer_.renderer()) dropThumbnails();
    layer_.begin(renderer);

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(outputWidth), static_cast<float>(outputHeight));
    // ImGui wants a time step above zero; a fixed one will do, as nothing here is animated.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();

    // The pointer from window coordinates to the output's pixels.
    int windowWidth = outputWidth;
    int windowHeight = outputHeight;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // Window and output sizes can differ on high-density displays: with a window 640 wide and an
    // output of 1280, x = 100 becomes 200. Without a window the two are equal and the point is
    // unchanged.
    const auto toOutput = [&](PointerPosition point) {
        return ImVec2(point.x * static_cast<float>(outputWidth) / static_cast<float>(std::max(windowWidth, 1)),
                      point.y * static_cast<float>(outputHeight) / static_cast<float>(std::max(windowHeight, 1)));
    };

    const int scale = std::max(picture.scale, 1);
    ImFont* font = ImGui::GetFont();
    const float fontSize = MenuLayout::kFontPixels * static_cast<float>(scale);
    // Lays out twice, since text heights depend on the width they wrap to. That width comes from
    // the picture and the scale alone, so the first pass, with its heights still 0, already has it
    // right.
    const auto layOut = [&] {
        MenuLayoutNeeds needs;
        needs.picture = {static_cast<float>(picture.x), static_cast<float>(picture.y),
                         static_cast<float>(picture.x + picture.width), static_cast<float>(picture.y + picture.height)};
        needs.scale = scale;
        MenuLayout layout = layOutMenu(needs);  // for the widths only
        const float innerWidth = layout.title.right - layout.title.left;
        needs.titleHeight = font->CalcTextSizeA(fontSize, FLT_MAX, innerWidth, menu_.title().c_str()).y;
        const std::string detail = menu_.detail();
        if (!detail.empty()) needs.detailHeight = font->CalcTextSizeA(fontSize, FLT_MAX, innerWidth, detail.c_str()).y;
        // Room for a message of one line is kept even while none is up, so
        // the list stays where it is when one comes (longer ones take more).
        needs.messagesHeight = std::max(messages_.stackHeight(font, innerWidth, scale), MessageOverlay::oneLineHeight(scale));
        needs.items = static_cast<int>(menu_.items().size());
        needs.cursor = menu_.cursor();
        needs.slotPage = menu_.page() == MenuPage::SaveState || menu_.page() == MenuPage::LoadState;
        return layOutMenu(needs);
    };

    // The mouse first, on the page as it was drawn last; a click may change
    // the page, which is then laid out anew.
    MenuLayout layout = layOut();
    // Taking stops at the first click. Events left over keep pending() true, so needsRedraw() asks
    // for another frame, which tests them against the page as it is then.
    const MenuPointer::Frame mouse = pointer_.takeFrame([&](PointerPosition point) {
        const ImVec2 at = toOutput(point);
        return layout.itemAt(at.x, at.y);
    });
    if (mouse.clicked) {
        // A command is only queued here, not carried out in the middle of a frame.
        if (auto command = menu_.click(*mouse.clicked)) {
            menu_.queue(*command);
            // Wakes the program's wait so it carries the command out now.
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
        }
    } else if (mouse.pointed) {
        menu_.point(*mouse.pointed);
    }
    // The click closed the menu. The ImGui frame already begun still has to be ended before the
    // next NewFrame().
    if (!menu_.isOpen()) {
        ImGui::EndFrame();
        return std::nullopt;
    }
    // A click or a move may have changed the page, the cursor or the detail line, and the rows
    // below must be counted from the same state as the items they show.
    layout = layOut();

    // All goes straight on the foreground list, without an ImGui window. Later calls cover earlier
    // ones, so the panel comes first and the chosen row's bar before its text.
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const float padding = layout.padding;
    list->AddRectFilled(ImVec2(layout.panel.left, layout.panel.top), ImVec2(layout.panel.right, layout.panel.bottom),
                        kPanelColour);
    const float innerWidth = layout.title.right - layout.title.left;
    list->AddText(font, fontSize, ImVec2(layout.title.left, layout.title.top), kTitleColour, menu_.title().c_str(),
                  nullptr, innerWidth);
    const std::string detail = menu_.detail();
    if (!layout.detail.empty())
        list->AddText(font, fontSize, ImVec2(layout.detail.left, layout.detail.top), kTitleColour, detail.c_str(),
                      nullptr, innerWidth);

    // The state pages give each row room for its thumbnail; a page with more
    // rows than fit shows those around the chosen one.
    const std::vector<MenuItem> items = menu_.items();
    const bool slotPage = menu_.page() == MenuPage::SaveState || menu_.page() == MenuPage::LoadState;
    for (int row = 0; row < layout.visible; ++row) {
        const int index = layout.first + row;
        const MenuItem& item = items[static_cast<size_t>(index)];
        const MenuRect place = layout.row(row);
        const ImVec2 from(place.left, place.top);
        const ImVec2 to(place.right, place.bottom);
        if (index == menu_.cursor()) list->AddRectFilled(from, to, kChosenColour);
        float textLeft = from.x + padding;
        // The last item of a slot page has no thumbnail: of 11 items, indices 0 to 9 get one.
        if (slotPage && index < static_cast<int>(items.size()) - 1) {
            // Half a padding stays free above and below: a row of 36 with padding 2 holds a
            // thumbnail 34 high, starting 1 pixel down.
            const float thumbHeight = layout.rowHeight - padding;
            const float thumbWidth = std::floor(thumbHeight * kThumbnailAspect);
            const std::string& file = menu_.slotPicture(index);
            if (SDL_Texture* texture = file.empty() ? nullptr : thumbnail(renderer, file))
                list->AddImage(texture, ImVec2(from.x + padding, from.y + padding / 2),
                               ImVec2(from.x + padding + thumbWidth, from.y + padding / 2 + thumbHeight));
            // Moved along even when there is no picture, so the slots' labels line up.
            textLeft += thumbWidth + padding;
        }
        const float textTop = from.y + std::floor((layout.rowHeight - fontSize) / 2);
        const ImU32 colour = item.enabled ? kTextColour : kGreyColour;
        // Keeps long labels and values inside their row.
        list->PushClipRect(from, to, true);
        list->AddText(font, fontSize, ImVec2(textLeft, textTop), colour, item.label.c_str());
        if (!item.value.empty()) {
            const float valueWidth = font->CalcTextSizeA(fontSize, FLT_MAX, 0, item.value.c_str()).x;
            const float labelWidth = font->CalcTextSizeA(fontSize, FLT_MAX, 0, item.label.c_str()).x;
            // Values are set against the right edge but stay a font size clear of the label. With
            // the edge at 300, padding 2 and a value 40 wide, it starts at 258; if the label ends
            // at 250 and the font is 13, it starts at 263 and the clip cuts it at 300.
            const float valueLeft = std::max(to.x - padding - valueWidth, textLeft + labelWidth + fontSize);
            list->AddText(font, fontSize, ImVec2(valueLeft, textTop), colour, item.value.c_str());
        }
        list->PopClipRect();
    }

    // Full screen hides the system's pointer: the menu draws its own.
    if (pointer_.position() && SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE) {
        const ImVec2 tip = toOutput(*pointer_.position());
        const float size = static_cast<float>(scale);
        // Half the size grows with the scale and half is fixed: the arrow is 12 high and 8 wide at
        // scale 1, 18 and 12 at scale 2.
        list->AddTriangleFilled(tip, ImVec2(tip.x, tip.y + 12 * size / 2 + 6),
                                ImVec2(tip.x + 8 * size / 2 + 4, tip.y + 8 * size / 2 + 4), kPointerColour);
    }

    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // Read again because the mouse may have raised the revision during this frame; that change is
    // already drawn and needs no further redraw.
    drawnRevision_ = menu_.revision();
    if (layout.messages.empty()) return std::nullopt;
    return platform::PicturePlacement{static_cast<int>(layout.messages.left), static_cast<int>(layout.messages.top),
                                      static_cast<int>(layout.messages.right - layout.messages.left),
                                      static_cast<int>(layout.messages.height()), scale};
}

}  // namespace shell
