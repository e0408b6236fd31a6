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
    // The column is narrow: the indentation all the lines share goes.
    size_t common = std::string::npos;
    for (const auto& [n, text] : shown) {
        const size_t indent = text.find_first_not_of(" \t");
        if (indent != std::string::npos) common = std::min(common, indent);
    }
    if (common == std::string::npos) common = 0;
    std::vector<std::string> drawn;
    ImGui::TextDisabled("%s", current.file.c_str());
    for (const auto& [n, text] : shown) {
        const std::string line = std::to_string(n) + "  " + (text.size() > common ? text.substr(common) : "");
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
