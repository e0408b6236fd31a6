/*
 * Draws the board's graphics, sprite registers, palette and voices as collapsible ImGui sections.
 * The graphics go through two textures that updateTextures repaints from the board and drawSheets
 * shows; the other sections read the board afresh at each draw. The sliders in drawSheets change
 * the colour sets updateTextures paints with, so a new choice shows after its next call.
 * dropTextures lets the textures go, and the next updateTextures creates them again.
 */
#include "debugger/sdl/board_panel.h"

#include <imgui.h>

#include <cstdint>
#include <vector>

#include "board/board.h"
#include "debugger/machine_views.h"

namespace debugger_sdl {

namespace {

constexpr int kSheetSide = 128;  // 16 x 16 tiles of 8 pixels, 8 x 8 sprites of 16

// The whole factor the style is drawn at: the font is 13 pixels at 1.
float unit() { return ImGui::GetFontSize() / 13.0f; }

ImU32 opaque(uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

// Repaints a whole sheet in one colour set. The texture is passed by reference because the first
// call creates it and later calls reuse it.
void fillSheet(SDL_Renderer* renderer, SDL_Texture*& texture, const uint8_t* images, int count, int size,
               const PaletteView& palette, int set) {
    const int perRow = kSheetSide / size;
    if (texture == nullptr) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSheetSide,
                                    kSheetSide);
        // The pointer stays null, so the next call tries again and drawSheets leaves a blank space
        // meanwhile.
        if (texture == nullptr) return;
        // Nearest scaling keeps the pixels' edges sharp when the sheet is enlarged.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(kSheetSide * kSheetSide), 0xFF000000u);
    for (int image = 0; image < count; ++image)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Images fill the sheet row by row: tile 17, at 16 to a row, has its top left
                // corner at (8, 8).
                const int px = (image % perRow) * size + x;
                const int py = (image / perRow) * size + y;
                // The graphics hold one byte per pixel, image after image, so image n starts at n
                // * size * size. setColor keeps the low two bits of the pixel as the entry within
                // the set.
                pixels[static_cast<size_t>(py * kSheetSide + px)] =
                    0xFF000000u | palette.setColor(set, images[image * size * size + y * size + x]);
            }
    // The pitch is in bytes: 128 pixels of 4 bytes.
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kSheetSide * 4);
}

}  // namespace

// Call it while the renderer still exists, since SDL frees a renderer's textures along with it.
// Clearing the pointers makes a second call harmless and lets fillSheet create new textures.
void BoardPanel::dropTextures() {
    if (tiles_ != nullptr) SDL_DestroyTexture(tiles_);
    if (sprites_ != nullptr) SDL_DestroyTexture(sprites_);
    tiles_ = sprites_ = nullptr;
}

void BoardPanel::updateTextures(SDL_Renderer* renderer, const Board& board) {
    const PaletteView palette = paletteNow(board);
    fillSheet(renderer, tiles_, board.tileGraphics, 256, 8, palette, tileColorSet_);
    fillSheet(renderer, sprites_, board.spriteGraphics, 64, 16, palette, spriteColorSet_);
}

void BoardPanel::draw(const Board& board, float sheetScale) {
    if (ImGui::CollapsingHeader("Tiles and sprites", ImGuiTreeNodeFlags_DefaultOpen)) drawSheets(sheetScale);
    if (ImGui::CollapsingHeader("Sprite registers", ImGuiTreeNodeFlags_DefaultOpen)) drawSpriteRegisters(board);
    if (ImGui::CollapsingHeader("Palette and colour sets", ImGuiTreeNodeFlags_DefaultOpen)) drawPalette(board);
    if (ImGui::CollapsingHeader("Voices", ImGuiTreeNodeFlags_DefaultOpen)) drawVoices(board);
}

void BoardPanel::drawSheets(float sheetScale) {
    const float side = kSheetSide * sheetScale;
    auto sheet = [side](const char* id, const char* format, int* set, SDL_Texture* texture) {
        ImGui::BeginGroup();
        ImGui::SetNextItemWidth(side);
        ImGui::SliderInt(id, set, 0, 31, format);
        if (texture != nullptr) ImGui::Image(texture, ImVec2(side, side));
        else ImGui::Dummy(ImVec2(side, side));
        // The group makes slider and image one item, so SameLine puts the second sheet beside
        // both. The Dummy above keeps the layout the same without a texture.
        ImGui::EndGroup();
    };
    sheet("##tiles", "tiles: set %d", &tileColorSet_, tiles_);
    ImGui::SameLine(0, 8 * unit());
    sheet("##sprites", "sprites: set %d", &spriteColorSet_, sprites_);
}

void BoardPanel::drawSpriteRegisters(const Board& board) {
    // Two tables of four, side by side.
    const std::vector<SpriteView> sprites = spritesNow(board);
    for (size_t half = 0; half < 2; ++half) {
        if (half == 1) ImGui::SameLine(0, 16 * unit());
        ImGui::BeginGroup();
        ImGui::TextUnformatted("# img flip set   x   y");
        for (size_t i = half * 4; i < sprites.size() && i < half * 4 + 4; ++i) {
            const SpriteView& s = sprites[i];
            ImGui::Text("%d %3d  %c%c  %3d %3d %3d", s.slot, s.image, s.flipX ? 'x' : '-', s.flipY ? 'y' : '-',
                        s.colorSet, s.coordinateX, s.coordinateY);
        }
        ImGui::EndGroup();
    }
}

void BoardPanel::drawPalette(const Board& board) {
    const PaletteView palette = paletteNow(board);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float box = 9 * unit();
    ImVec2 at = ImGui::GetCursorScreenPos();
    for (int i = 0; i < 32; ++i)
        list->AddRectFilled(ImVec2(at.x + i * box, at.y), ImVec2(at.x + (i + 1) * box - 1, at.y + box - 1),
                            opaque(palette.colors[i]));
    // Drawing into the list does not move ImGui's cursor, so this reserves the space the boxes
    // cover; otherwise the colour sets would be drawn over them.
    ImGui::Dummy(ImVec2(32 * box, box + 2 * unit()));
    // The 32 colour sets, four entries each, in four rows of eight.
    at = ImGui::GetCursorScreenPos();
    const float setWidth = 4 * box + 4 * unit();
    for (int set = 0; set < 32; ++set)
        for (int k = 0; k < 4; ++k) {
            // Set 13, entry 2 lies in column 5 of row 1: five set widths and two boxes to the
            // right, one row down.
            const float x = at.x + static_cast<float>(set % 8) * setWidth + k * box;
            const float y = at.y + static_cast<float>(set / 8) * (box + 2 * unit());
            list->AddRectFilled(ImVec2(x, y), ImVec2(x + box - 1, y + box - 1), opaque(palette.setColor(set, k)));
        }
    ImGui::Dummy(ImVec2(8 * setWidth, 4 * (box + 2 * unit())));
}

void BoardPanel::drawVoices(const Board& board) {
    const SoundView sound = voicesNow(board);
    ImGui::Text("sound %s", sound.enabled ? "on" : "off");
    for (int v = 0; v < 3; ++v) {
        const VoiceView& voice = sound.voices[v];
        float wave[32];
        // Each waveform takes 32 bytes of the ROM, so waveform 3 starts at byte 96; the low four
        // bits are the sample, which gives the plot its 0 to 15 range.
        for (int k = 0; k < 32; ++k) wave[k] = static_cast<float>(board.soundRom[voice.waveform * 32 + k] & 0x0F);
        // The three plots share one label, so the voice number keeps their ImGui IDs apart.
        ImGui::PushID(v);
        ImGui::PlotLines("##wave", wave, 32, 0, nullptr, 0.0f, 15.0f, ImVec2(96 * unit(), 30 * unit()));
        ImGui::PopID();
        ImGui::SameLine();
        // Five hex digits show the whole 20-bit frequency.
        ImGui::Text("voice %d  waveform %d\nfrequency %05X  volume %d", v, voice.waveform, voice.frequency,
                    voice.volume);
    }
}

}  // namespace debugger_sdl
