#include "debugger/sdl/source_beside.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

namespace debugger_sdl {

std::vector<std::string> drawSourceBeside(const SourceCommands& source, const SourceLine& current, int lines,
                                          std::optional<int>* clicked) {
    // A few lines before PC's, the rest after, as the listing runs.
    const int first = std::max(1, current.line - std::max(1, lines / 4));
    std::vector<std::pair<int, std::string>> shown;
    for (int n = first; n < first + lines; ++n) {
        const std::optional<std::string> text = source.sourceText({current.file, n});
        if (!text) break;
        shown.emplace_back(n, *text);
    }
    // The column is narrow: PC's line keeps four columns of its indentation,
    // the others lose as much (those indented less, all of theirs).
    const std::optional<std::string> here = source.sourceText(current);
    const size_t indent = here ? std::min(here->find_first_not_of(" \t"), here->size()) : 0;
    const size_t strip = indent > 4 ? indent - 4 : 0;
    std::vector<std::string> drawn;
    ImGui::TextDisabled("%s", current.file.c_str());
    for (const auto& [n, text] : shown) {
        const size_t from = std::min({strip, text.find_first_not_of(" \t"), text.size()});
        const std::string line = std::to_string(n) + "  " + text.substr(from);
        // PC's line lit as the listing lights PC's instruction.
        const bool lit = n == current.line;
        if (lit) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.88f, 0.38f, 1.0f));
        ImGui::PushID(n);
        if (ImGui::Selectable(line.c_str(), lit)) *clicked = n;
        ImGui::PopID();
        if (lit) ImGui::PopStyleColor();
        drawn.push_back(line);
    }
    return drawn;
}

}  // namespace debugger_sdl
