/*
 * Shows a profiler's report as a sortable table, or an offer to start profiling when there is
 * none. Each draw takes a fresh report, sorts it by the column ImGui names and writes one row a
 * routine. The buttons change nothing here themselves: they hand command text to the execute
 * callback. The panel keeps no state of its own; the sort order chosen lives in ImGui's table.
 */
#include "debugger/sdl/profile_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "debugger/profiler.h"

namespace debugger_sdl {

namespace {

// The figures a frame first, so a narrow panel shows them.
enum Column { kRoutine, kCalls, kExclusiveAFrame, kInclusiveAFrame, kExclusive, kInclusive, kColumns };

// An average that gives 0 before any frame has been counted, instead of dividing by zero: 3000
// cycles over 4 frames give 750, over 0 frames 0.
double aFrame(uint64_t value, uint64_t frames) {
    return frames == 0 ? 0.0 : static_cast<double>(value) / static_cast<double>(frames);
}

}  // namespace

void ProfilePanel::draw(const Profiler* profiler, const std::function<void(const std::string&)>& execute) {
    if (profiler == nullptr) {
        ImGui::TextWrapped("The profile is off: each routine's calls and cycles are counted once it is on.");
        if (ImGui::Button("Start profile")) execute("profile on");
        return;
    }
    // Taken before the buttons, and the profiler is not used again after it, so the rest of the
    // draw works from this report whatever a Reset or Stop click does.
    ProfileReport report = profiler->report();
    if (ImGui::Button("Reset")) execute("profile reset");
    ImGui::SameLine();
    if (ImGui::Button("Stop")) execute("profile off");
    ImGui::SameLine();
    ImGui::Text("%llu frame(s), %.0f cycles a frame", static_cast<unsigned long long>(report.frames),
                aFrame(report.cycles, report.frames));

    constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_Sortable | ImGuiTableFlags_RowBg |
                                       ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_ScrollX |
                                       ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable |
                                       ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("profile", kColumns, kFlags)) return;
    // Keeps the heading row and the routine names in place while the figures scroll.
    ImGui::TableSetupScrollFreeze(1, 1);
    // Room for most names; the figures scroll beside them.
    ImGui::TableSetupColumn("routine", ImGuiTableColumnFlags_NoHide | ImGuiTableColumnFlags_WidthFixed,
                            ImGui::CalcTextSize("cell_edge_column").x);
    // These calls must follow the order of the Column enum, since both the cells and the sort
    // refer to columns by its values.
    ImGui::TableSetupColumn("calls", ImGuiTableColumnFlags_PreferSortDescending);
    ImGui::TableSetupColumn("excl/frame",
                            ImGuiTableColumnFlags_PreferSortDescending | ImGuiTableColumnFlags_DefaultSort);
    ImGui::TableSetupColumn("incl/frame", ImGuiTableColumnFlags_PreferSortDescending);
    ImGui::TableSetupColumn("exclusive", ImGuiTableColumnFlags_PreferSortDescending);
    ImGui::TableSetupColumn("inclusive", ImGuiTableColumnFlags_PreferSortDescending);
    ImGui::TableHeadersRow();

    // The report comes busiest (exclusive) first; another column clicked sorts by it.
    const ImGuiTableSortSpecs* sorting = ImGui::TableGetSortSpecs();  // Dear ImGui's name for the sort order
    // The rows are new at each draw, so they are sorted every time and not just when ImGui marks
    // the order as changed.
    if (sorting != nullptr && sorting->SpecsCount > 0) {
        const ImGuiTableColumnSortSpecs& first = sorting->Specs[0];
        const int column = first.ColumnIndex;
        const bool up = first.SortDirection == ImGuiSortDirection_Ascending;
        // A figure a frame is its total divided by the same frame count for every routine, so
        // sorting by the total gives the same order. Both exclusive columns take the default; the
        // routine column is compared by name and does not get here.
        auto key = [column](const RoutineProfile& r) -> uint64_t {
            switch (column) {
                case kCalls: return r.calls;
                case kInclusive:
                case kInclusiveAFrame: return r.inclusive;
                default: return r.exclusive;
            }
        };
        // Stable, so routines with equal figures keep the order the report gave them.
        std::stable_sort(report.routines.begin(), report.routines.end(),
                         [&](const RoutineProfile& a, const RoutineProfile& b) {
                             if (column == kRoutine) return up ? a.name < b.name : b.name < a.name;
                             // Descending swaps the operands rather than negating the result,
                             // which would call equal items less than each other and break the
                             // ordering std::stable_sort requires.
                             return up ? key(a) < key(b) : key(b) < key(a);
                         });
    }
    for (const RoutineProfile& r : report.routines) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(kRoutine);
        ImGui::TextUnformatted(r.name.c_str());
        ImGui::TableSetColumnIndex(kCalls);
        ImGui::Text("%llu", static_cast<unsigned long long>(r.calls));
        ImGui::TableSetColumnIndex(kInclusive);
        ImGui::Text("%llu", static_cast<unsigned long long>(r.inclusive));
        ImGui::TableSetColumnIndex(kInclusiveAFrame);
        ImGui::Text("%.1f", aFrame(r.inclusive, report.frames));
        ImGui::TableSetColumnIndex(kExclusive);
        ImGui::Text("%llu", static_cast<unsigned long long>(r.exclusive));
        ImGui::TableSetColumnIndex(kExclusiveAFrame);
        ImGui::Text("%.1f", aFrame(r.exclusive, report.frames));
    }
    ImGui::EndTable();
}

}  // namespace debugger_sdl
