/*
 * Turns the lines of a names file into a list in which the position is the cell number. A line
 * left empty once its comment is gone takes no cell, while '-' takes one without naming it.
 */
#include "cell_names.h"

#include <cstdint>
#include <set>

#include "refusal.h"
#include "source_file.h"

namespace romset_tool {

std::vector<std::string> parseCellNames(const std::string& path, const std::vector<uint8_t>& bytes, int maxCells,
                                        const std::string& kind) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    const auto lines = sourceLines(bytes);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string place = linePlace(int(n + 1));
        const std::string name = withoutComment(lines[n]);
        if (name.empty()) continue;
        // Checked before '-' is handled, because an unnamed cell counts too: with 64 cells, a 65th
        // entry is refused even if it is '-'.
        if (int(names.size()) == maxCells) {
            throw Refusal(path, place, "a name for " + kind + " " + std::to_string(maxCells) + "; the board holds " +
                                           std::to_string(maxCells) + " " + kind + "s");
        }
        if (name == "-") {
            // Holds the cell's place so later names keep their numbers, and skips the duplicate
            // check, so '-' may repeat.
            names.emplace_back();
            continue;
        }
        if (!isSymbolName(name)) throw Refusal(path, place, "'" + name + "' is not a name (letters, digits and '_')");
        if (!seen.insert(name).second) throw Refusal(path, place, "a second " + kind + " named '" + name + "'");
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> readCellNames(const std::string& path, int maxCells, const std::string& kind) {
    return parseCellNames(path, readSource(path, 64 << 10, "a names file"), maxCells, kind);
}

}  // namespace romset_tool
