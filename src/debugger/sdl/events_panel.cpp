/*
 * Draws one frame's bus events twice over: as ticks on a strip scaled to the frame's cycles, and
 * as rows of a table. draw() lays out the legend, calls drawStrip() for the last whole frame and
 * again for the one under way, then lists whichever of the two listLast_ selects. Strips and table
 * share kindName()'s colours and the goTo output, which is written only when a row or a tick is
 * clicked, so the caller's value otherwise survives the call.
 */
#include "debugger/sdl/events_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/cpu_driver.h"
#include "debugger/frame_events.h"
#include "debugger/symbol_table.h"

namespace debugger_sdl {

namespace {

// A kind's numeric value is used directly as its colour index, its lane and its place in the
// legend, so a kind added to BusEventKind needs this count and a colour below to grow with it.
constexpr int kKinds = 4;
// Sound, sprite, video, interrupt.
const ImU32 kKindColours[kKinds] = {IM_COL32(90, 220, 110, 255), IM_COL32(240, 150, 40, 255),
                                    IM_COL32(90, 160, 255, 255), IM_COL32(255, 80, 200, 255)};
// Nearer than this many pixels to the pointer, a tick is the one it is over.
constexpr float kReach = 4;

// Scales pixel sizes with the font: 1 at ImGui's default 13 pixel font, 2 at 26 pixels.
float unit() { return ImGui::GetFontSize() / 13.0f; }

// A square of the kind's colour before its name.
void kindName(BusEventKind kind) {
    const float side = ImGui::GetFontSize() * 0.7f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float top = at.y + (ImGui::GetTextLineHeight() - side) / 2;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x, top), ImVec2(at.x + side, top + side),
                                              kKindColours[static_cast<int>(kind)]);
    // Draw list shapes take no room in the layout, so this reserves the square's space; without it
    // the name would be written over the square.
    ImGui::Dummy(ImVec2(side, ImGui::GetTextLineHeight()));
    ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
    ImGui::TextUnformatted(busEventKindName(kind));
}

}  // namespace

void EventsPanel::draw(const FrameEvents& events, int32_t cycleNow, const SymbolTable& symbols,
                       std::optional<uint16_t>* goTo) {
    // The legend: each kind's colour.
    for (int k = 0; k < kKinds; ++k) {
        if (k > 0) ImGui::SameLine();
        kindName(static_cast<BusEventKind>(k));
    }
    ImGui::SameLine();
    ImGui::TextDisabled("0 to %d cycles", static_cast<int>(kCyclesPerFrame));
    drawStrip("last", events.lastWhole(), std::nullopt, symbols, goTo);
    drawStrip("this", events.current(), cycleNow, symbols, goTo);

    // One frame's events as lines.
    const FrameEventList* list = listLast_ ? events.lastWhole() : events.current();
    // The list was picked before these buttons run, so a click changes the count and the table at
    // the next draw.
    if (ImGui::RadioButton("last frame", listLast_)) listLast_ = true;
    ImGui::SameLine();
    if (ImGui::RadioButton("this frame", !listLast_)) listLast_ = false;
    ImGui::SameLine();
    if (list == nullptr) ImGui::TextDisabled("(none yet)");
    else ImGui::Text("(frame %lld, %zu events)", static_cast<long long>(list->frame), list->events.size());
    constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg |
                                       ImGuiTableFlags_BordersOuter | ImGuiTableFlags_SizingFixedFit;
    // ImGui wants EndTable() only after a BeginTable() that returned true, hence the early return.
    if (!ImGui::BeginTable("events", 5, kFlags)) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("cycle");
    ImGui::TableSetupColumn("pc");
    ImGui::TableSetupColumn("kind");
    ImGui::TableSetupColumn("write");
    ImGui::TableSetupColumn("in", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    if (list != nullptr) {
        // Only the rows scrolled into view are built, which keeps a long event list cheap to draw.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(list->events.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const BusEvent& e = list->events[static_cast<size_t>(i)];
                const auto name = symbols.describe(e.pc);
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                // The selectable's label is the cycle number, which two events may share; the row
                // index keeps their ImGui ids apart.
                ImGui::PushID(i);
                char cycle[16];
                std::snprintf(cycle, sizeof cycle, "%d", static_cast<int>(e.cycle));
                if (ImGui::Selectable(cycle, false, ImGuiSelectableFlags_SpanAllColumns)) *goTo = e.pc;
                ImGui::TableSetColumnIndex(1);
                ImGui::Text("%04X", e.pc);
                ImGui::TableSetColumnIndex(2);
                kindName(e.kind);
                ImGui::TableSetColumnIndex(3);
                ImGui::TextUnformatted(busEventWhat(e).c_str());
                ImGui::TableSetColumnIndex(4);
                ImGui::TextUnformatted(name ? name->c_str() : "");
                ImGui::PopID();
            }
        }
        // Stands outside the clipper's count: once its last Step() has moved the cursor past every
        // event, this row lands at the end of the table.
        if (list->dropped != 0) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::TextDisabled("and %zu more not kept", list->dropped);
        }
    }
    ImGui::EndTable();
}

void EventsPanel::drawStrip(const char* label, const FrameEventList* list, std::optional<int32_t> cycleNow,
                            const SymbolTable& symbols, std::optional<uint16_t>* goTo) {
    const float u = unit();
    const float lane = 5 * u;
    ImGui::TextUnformatted(label);
    // The offset is measured from the word "this" whatever the label is, so both strips start at
    // the same x and their cycles line up.
    ImGui::SameLine(ImGui::CalcTextSize("this").x + 2 * ImGui::GetStyle().ItemSpacing.x);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 32 * u);
    // Four lanes of 5 units and a margin of one unit above and below: 22 pixels at a 13 pixel
    // font.
    const float height = lane * kKinds + 2 * u;
    // Makes the strip an item that can be hovered and clicked. The two queries below refer to the
    // last item submitted, so they must directly follow it. The label is also its id, so it must
    // differ between strips.
    ImGui::InvisibleButton(label, ImVec2(width, height));
    const bool hovered = ImGui::IsItemHovered();
    const bool clicked = ImGui::IsItemClicked();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + height), IM_COL32(30, 30, 40, 255));
    // Pixels for one cycle, usually well below 1. At 0.01, cycle 12,000 falls 120 pixels from the
    // left edge.
    const float perCycle = width / static_cast<float>(kCyclesPerFrame);
    // A faint line every 10,000 cycles.
    for (int32_t at = 10000; at < kCyclesPerFrame; at += 10000) {
        const float x = origin.x + std::floor(static_cast<float>(at) * perCycle);
        draw->AddLine(ImVec2(x, origin.y), ImVec2(x, origin.y + height), IM_COL32(80, 80, 100, 255), u);
    }
    // A frame not there yet still shows its empty strip, so the layout below it does not jump.
    if (list == nullptr) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const BusEvent* nearest = nullptr;
    // Starting at the reach rather than at infinity means a tick that far away or farther is never
    // picked.
    float nearestDistance = kReach * u;
    for (const BusEvent& e : list->events) {
        const int k = static_cast<int>(e.kind);
        const float x = origin.x + std::floor(static_cast<float>(e.cycle) * perCycle);
        const float top = origin.y + u + lane * static_cast<float>(k);
        draw->AddRectFilled(ImVec2(x, top), ImVec2(x + u, top + lane), kKindColours[k]);
        if (!hovered) continue;
        // The pointer's lane first, then the nearest in time.
        const bool inLane = mouse.y >= top && mouse.y < top + lane;
        // Another lane costs one unit, so the lane settles close calls. At a unit of 1, a tick 2
        // pixels off in the pointer's lane scores 2 and beats one equally far in another lane,
        // which scores 3; one directly under the pointer in another lane scores 1 and wins. On a
        // tie the earlier event stays.
        const float distance = std::fabs(mouse.x - x) + (inLane ? 0 : u);
        if (distance < nearestDistance) {
            nearest = &e;
            nearestDistance = distance;
        }
    }
    // Drawn after the ticks so that the white line stays visible over them.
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
        // A click with no tick in reach leaves *goTo as it was.
        if (clicked) *goTo = nearest->pc;
    }
}

}  // namespace debugger_sdl
