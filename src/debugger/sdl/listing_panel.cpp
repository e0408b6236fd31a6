// The F9 view's listing: the instructions around PC (or where an event took
// it), labels between them, a click setting or taking away a breakpoint, and
// a C program's source beside them when the CPU stands on a C line.
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "debugger/debug_console.h"
#include "debugger/disassembler.h"
#include "debugger/symbol_table.h"
#include "debugger/sdl/debugger_view.h"
#include "debugger/sdl/source_beside.h"
#include "debugger/sdl/view_style.h"
#include "machine/machine.h"

namespace debugger_sdl {

namespace {

// The listing fills its panel: this many lines at least, and at most.
constexpr int kFewestListingLines = 4;
constexpr int kMostListingLines = 64;

// A start a little before `pc` from which decoding lands on `pc`, so the
// listing shows what leads up to it; `pc` itself when none does.
uint16_t listingStart(const uint8_t* memory, uint16_t pc) {
    for (int back = 12; back > 0; --back) {
        uint16_t at = static_cast<uint16_t>(pc - back);
        int lines = 0;
        while (at != pc && static_cast<uint16_t>(pc - at) <= back && lines < 6) {
            at = static_cast<uint16_t>(at + disassemble(memory, at).length);
            ++lines;
        }
        if (at == pc && lines >= 2 && lines <= 5) return static_cast<uint16_t>(pc - back);
    }
    return pc;
}


}  // namespace

void DebuggerView::drawDisassembly() {
    const uint8_t* memory = machine_->board->memory;
    const uint16_t pc = debugger_->pc();
    const uint16_t focus = listingAt_.value_or(pc);
    if (listingAt_) {
        ImGui::TextColored(kShownColour, "at %04X, from an event", focus);
        ImGui::SameLine();
        if (ImGui::SmallButton("back to PC")) listingAt_.reset();
    }
    uint16_t address = listingStart(memory, focus);
    shownDisassembly_.clear();
    shownSource_.clear();
    const std::vector<Breakpoint>& breakpoints = debugger_->breakpoints();
    const float lineHeight = ImGui::GetTextLineHeightWithSpacing();
    // Stopped on a C line, its source goes beside the listing, which drops
    // the instructions' bytes to make room.
    const SourceCommands& source = console_->source();
    const std::optional<SourceLine> cLine = source.map() ? source.map()->lineAt(focus) : std::nullopt;
    const bool beside = cLine && source.sourceText(*cLine) &&
                        ImGui::BeginTable("code", 2, ImGuiTableFlags_Resizable | ImGuiTableFlags_BordersInnerV);
    if (beside) {
        ImGui::TableSetupColumn("disassembly", ImGuiTableColumnFlags_WidthFixed,
                                ImGui::CalcTextSize("> 0000  ld hl,(ix+0x00)").x);
        ImGui::TableSetupColumn("source", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextDisabled("at 0x%04X", focus);
    }
    int shownLines = 0;
    for (int line = 0; line < kMostListingLines; ++line) {
        if (line >= kFewestListingLines && ImGui::GetContentRegionAvail().y < lineHeight) break;
        const DisassembledInstruction in = disassemble(memory, address, &symbols_);
        if (const auto label = symbols_.nameOf(address, false)) {
            ImGui::TextColored(kLabelColour, "%s:", label->c_str());
            shownDisassembly_.push_back(*label + ":");
        }
        const char mark = address == pc ? '>' : address == focus ? '*' : ' ';
        const std::string text = beside ? std::string(1, mark) + " " + hex(address, 4) + "  " + in.text
                                        : listingLine(in, mark);
        ++shownLines;
        shownDisassembly_.push_back(text);
        // A click on a line sets a breakpoint there, or takes it away.
        const auto b = std::find_if(breakpoints.begin(), breakpoints.end(),
                                    [address](const Breakpoint& x) { return x.address == address; });
        const bool breaks = b != breakpoints.end();
        ImGui::PushID(line);
        ImGui::PushStyleColor(ImGuiCol_Text, breaks             ? kBreakColour
                                             : address == pc    ? kPcColour
                                             : address == focus ? kShownColour
                                                                : ImGui::GetStyleColorVec4(ImGuiCol_Text));
        if (ImGui::Selectable(text.c_str(), address == pc || address == focus)) {
            if (breaks) execute("delete " + std::to_string(b->id));
            else execute("break " + hex(address, 4));
        }
        ImGui::PopStyleColor();
        ImGui::PopID();
        address = static_cast<uint16_t>(address + in.length);
    }
    if (beside) {
        ImGui::TableSetColumnIndex(1);
        std::optional<int> clicked;
        shownSource_ = drawSourceBeside(source, *cLine, shownLines, &clicked);
        ImGui::EndTable();
        // A click on a C line breaks there, as one on an instruction does.
        if (clicked) execute("break " + cLine->file + ":" + std::to_string(*clicked));
    }
}

}  // namespace debugger_sdl
