#include "debugger/sdl/events_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "board/cpu_driver.h"
#include "debugger/frame_events.h"
#include "debugger/symbol_table.h"

namespace debugger_sdl {

namespace {

constexpr int kKinds = 4;
// Sound, sprite, video, interrupt.
const ImU32 kKindColours[kKinds] = {IM_COL32(90, 220, 110, 255), IM_COL32(240, 150, 40, 255),
                                    IM_COL32(90, 160, 255, 255), IM_COL32(255, 80, 200, 255)};
// Nearer than this many pixels to the pointer, a tick is the one it is over.
constexpr float kReach = 3;

float unit() { return ImGui::GetFontSize() / 13.0f; }

std::string describedText(const BusEvent& event, const SymbolTable& symbols) {
    std::string text = busEventText(event);
    if (const auto name = symbols.describe(event.pc)) text += "  " + *name;
    return text;
}

}  // namespace

void EventsPanel::draw(const FrameEvents& events, int32_t cycleNow, const SymbolTable& symbols,
                       std::optional<uint16_t>* goTo) {
    // The legend: each kind in its colour.
    for (int k = 0; k < kKinds; ++k) {
        if (k > 0) ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, kKindColours[k]);
        ImGui::TextUnformatted(busEventKindName(static_cast<BusEventKind>(k)));
        ImGui::PopStyleColor();
    }
    ImGui::SameLine();
    ImGui::TextDisabled("0 to %d cycles", static_cast<int>(kCyclesPerFrame));
    drawStrip("last", events.lastWhole(), std::nullopt, symbols, goTo);
    drawStrip("this", events.current(), cycleNow, symbols, goTo);

    // One frame's events as lines.
    const FrameEventList* list = listLast_ ? events.lastWhole() : events.current();
    if (ImGui::RadioButton("last frame", listLast_)) listLast_ = true;
    ImGui::SameLine();
    if (ImGui::RadioButton("this frame", !listLast_)) listLast_ = false;
    ImGui::SameLine();
    if (list == nullptr) ImGui::TextDisabled("none yet");
    else ImGui::Text("frame %lld: %zu", static_cast<long long>(list->frame), list->events.size());
    shown_.clear();
    ImGui::BeginChild("events", ImVec2(0, 0), true);
    if (list != nullptr) {
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(list->events.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const BusEvent& e = list->events[static_cast<size_t>(i)];
                const std::string text = describedText(e, symbols);
                shown_.push_back(text);
                ImGui::PushID(i);
                ImGui::PushStyleColor(ImGuiCol_Text, kKindColours[static_cast<int>(e.kind)]);
                if (ImGui::Selectable(text.c_str())) *goTo = e.pc;
                ImGui::PopStyleColor();
                ImGui::PopID();
            }
        }
        if (list->dropped != 0) ImGui::TextDisabled("and %zu more not kept", list->dropped);
    }
    ImGui::EndChild();
}

void EventsPanel::drawStrip(const char* label, const FrameEventList* list, std::optional<int32_t> cycleNow,
                            const SymbolTable& symbols, std::optional<uint16_t>* goTo) {
    const float u = unit();
    const float lane = 4 * u;
    ImGui::TextUnformatted(label);
    ImGui::SameLine(ImGui::CalcTextSize("this").x + 2 * ImGui::GetStyle().ItemSpacing.x);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 32 * u);
    const float height = lane * kKinds + 2 * u;
    ImGui::InvisibleButton(label, ImVec2(width, height));
    const bool hovered = ImGui::IsItemHovered();
    const bool clicked = ImGui::IsItemClicked();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + height), IM_COL32(30, 30, 40, 255));
    if (list == nullptr) return;
    const float perCycle = width / static_cast<float>(kCyclesPerFrame);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const BusEvent* nearest = nullptr;
    float nearestDistance = kReach * u;
    for (const BusEvent& e : list->events) {
        const int k = static_cast<int>(e.kind);
        const float x = origin.x + std::floor(static_cast<float>(e.cycle) * perCycle);
        const float top = origin.y + u + lane * static_cast<float>(k);
        draw->AddRectFilled(ImVec2(x, top), ImVec2(x + u, top + lane), kKindColours[k]);
        if (!hovered) continue;
        // The pointer's lane first, then the nearest in time.
        const bool inLane = mouse.y >= top && mouse.y < top + lane;
        const float distance = std::fabs(mouse.x - x) + (inLane ? 0 : lane);
        if (distance < nearestDistance) {
            nearest = &e;
            nearestDistance = distance;
        }
    }
    if (cycleNow) {
        const float x = origin.x + static_cast<float>(*cycleNow) * perCycle;
        draw->AddLine(ImVec2(x, origin.y), ImVec2(x, origin.y + height), IM_COL32(255, 255, 255, 255), u);
    }
    if (nearest != nullptr) {
        const auto name = symbols.describe(nearest->pc);
        ImGui::BeginTooltip();
        ImGui::Text("%s", busEventText(*nearest).c_str());
        if (name) ImGui::Text("in %s", name->c_str());
        ImGui::TextDisabled("click: the listing goes there");
        ImGui::EndTooltip();
        if (clicked) *goTo = nearest->pc;
    }
}

}  // namespace debugger_sdl
