// The F9 view's memory panel: sixteen bytes a row from the address asked
// for, each typed over to change it, shaded by its latest read, write or
// run and greyed when nothing has touched it since the view opened.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "board/board.h"
#include "debugger/debug_console.h"
#include "debugger/memory_touches.h"
#include "debugger/sdl/debugger_view.h"
#include "debugger/sdl/view_style.h"
#include "machine/machine.h"

namespace debugger_sdl {

namespace {

// The memory view's shades: a byte's latest touch, bright in the frame it
// came and fading over a second.
const ImVec4 kReadShade(0.25f, 0.45f, 0.95f, 1.0f);
const ImVec4 kWriteShade(0.95f, 0.3f, 0.25f, 1.0f);
const ImVec4 kRunShade(0.25f, 0.8f, 0.3f, 1.0f);
constexpr int64_t kFadeFrames = 60;

}  // namespace

void DebuggerView::drawMemory() {
    ImGui::SetNextItemWidth(ImGui::CalcTextSize("address or label").x + 2 * ImGui::GetStyle().FramePadding.x);
    if (ImGui::InputTextWithHint("##address", "address or label", memoryAddressText_, sizeof memoryAddressText_,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        if (const auto at = console_->addressOf(memoryAddressText_)) memoryAddress_ = *at & 0xFFF0;
    }
    // The shades' legend; bytes never touched since the view opened are grey.
    const ImVec4 untouched = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    const std::pair<const char*, ImVec4> legend[] = {
        {"read", kReadShade}, {"written", kWriteShade}, {"run", kRunShade}, {"untouched", untouched}};
    const float side = ImGui::GetFontSize() * 0.7f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    for (const auto& [word, colour] : legend) {
        // On the field's line while they fit, else on the next.
        const float needs = side + style.ItemInnerSpacing.x + ImGui::CalcTextSize(word).x;
        if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + needs <= right) ImGui::SameLine();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float top = at.y + (ImGui::GetFrameHeight() - side) / 2;
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x, top), ImVec2(at.x + side, top + side),
                                                  ImGui::GetColorU32(colour));
        ImGui::Dummy(ImVec2(side, ImGui::GetFrameHeight()));
        ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(word);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("type over any byte to change it");
    uint8_t* memory = machine_->board->memory;
    const MemoryTouches& touches = debugger_->touches();
    const int64_t frameNow = debugger_->frame();
    const float unit = ImGui::GetFontSize() / 13.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4 * unit, 1 * unit));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1 * unit, 0));
    // As many rows of sixteen bytes as the panel holds, or of eight in a narrow one.
    const float cell = ImGui::CalcTextSize("FF").x + 4 * unit;
    const float addressWidth = ImGui::CalcTextSize("FFFF").x;
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const int perRow = addressWidth + 16 * (cell + 4 * unit) <= room.x ? 16 : 8;
    const int rows = std::clamp(static_cast<int>(room.y / ImGui::GetFrameHeightWithSpacing()), 4, 256 / perRow);
    for (int row = 0; row < rows; ++row) {
        const uint16_t base = static_cast<uint16_t>(memoryAddress_ + row * perRow);
        ImGui::Text("%04X", base);
        for (int k = 0; k < perRow; ++k) {
            const uint16_t at = static_cast<uint16_t>(base + k);
            uint8_t value = memory[at];
            ImGui::SameLine();
            ImGui::PushID(row * perRow + k);
            ImGui::SetNextItemWidth(cell);
            const Touch touch = touches.latest(at);
            int colours = 0;
            if (touch == Touch::None) {
                ImGui::PushStyleColor(ImGuiCol_Text, untouched);
                ++colours;
            } else {
                ImVec4 shade = touch == Touch::Read ? kReadShade : touch == Touch::Write ? kWriteShade : kRunShade;
                const int64_t age = std::clamp<int64_t>(frameNow - touches.frameOf(at), 0, kFadeFrames);
                shade.w = 1.0f - 0.75f * static_cast<float>(age) / static_cast<float>(kFadeFrames);
                ImGui::PushStyleColor(ImGuiCol_FrameBg, shade);
                ++colours;
            }
            if (ImGui::InputScalar("##b", ImGuiDataType_U8, &value, nullptr, nullptr, "%02X",
                                   ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_EnterReturnsTrue))
                execute("memory " + hex(at, 4) + " = " + hex(value, 2));
            ImGui::PopStyleColor(colours);
            ImGui::PopID();
        }
    }
    ImGui::PopStyleVar(2);
}

}  // namespace debugger_sdl
