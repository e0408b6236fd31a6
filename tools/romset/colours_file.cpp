/*
 * Reads the colours file line by line into a palette and a list of sets, in a single pass. Colour
 * names are turned into palette indices as each set is read, so a set can use only colours defined
 * above it. Any bad line ends the reading with a Refusal, and no partial table is returned.
 */
#include "colours_file.h"

#include <map>

#include "board_colour.h"
#include "refusal.h"
#include "source_file.h"

namespace romset_tool {
namespace {

constexpr size_t maxColoursFileSize = 64 << 10;

int level(const std::string& path, const std::string& place, const std::string& word, int high, const char* channel) {
    // Takes exactly one digit: with high 3, "3" passes, while "4" and "03" are refused.
    if (word.size() == 1 && word[0] >= '0' && word[0] <= char('0' + high)) return word[0] - '0';
    throw Refusal(path, place, std::string(channel) + " '" + word + "' is not a level from 0 to " + std::to_string(high));
}

}  // namespace

ColourTable parseColours(const std::string& path, const std::vector<uint8_t>& bytes) {
    ColourTable table;
    std::map<std::string, int> colourIndex;
    std::map<std::string, bool> setNames;
    const auto lines = sourceLines(bytes);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string place = linePlace(int(n + 1));
        const std::vector<std::string> words = lineWords(lines[n]);
        if (words.empty()) continue;
        // Runs before the keyword is looked at, so a bad second word is reported first even on a
        // line of unknown kind.
        if (words.size() >= 2 && !isSymbolName(words[1])) {
            throw Refusal(path, place, "'" + words[1] + "' is not a name (letters, digits and '_')");
        }
        if (words[0] == "colour" && words.size() == 5) {
            if (colourIndex.count(words[1])) throw Refusal(path, place, "a second colour named '" + words[1] + "'");
            if (table.palette.size() == paletteSize) throw Refusal(path, place, "a 33rd colour; the palette holds 32");
            const int red = level(path, place, words[2], 7, "red");
            const int green = level(path, place, words[3], 7, "green");
            const int blue = level(path, place, words[4], 3, "blue");
            // The index is the palette's size before the push below, which is where the colour
            // lands.
            colourIndex[words[1]] = int(table.palette.size());
            table.palette.push_back({words[1], paletteByte(red, green, blue)});
        } else if (words[0] == "set" && words.size() == 6) {
            if (setNames.count(words[1])) throw Refusal(path, place, "a second set named '" + words[1] + "'");
            if (table.sets.size() == maxColourSets) {
                throw Refusal(path, place, "a 65th colour set; the colour lookup holds 64");
            }
            NamedColourSet set{words[1], {}};
            // The same colour may fill several places of a set; nothing here asks for four
            // different ones.
            for (int v = 0; v < 4; ++v) {
                const auto found = colourIndex.find(words[2 + v]);
                if (found == colourIndex.end()) {
                    throw Refusal(path, place, "no colour named '" + words[2 + v] + "' (a colour comes before its sets)");
                }
                set.colours[v] = uint8_t(found->second);
            }
            setNames[words[1]] = true;
            table.sets.push_back(set);
        } else {
            throw Refusal(path, place, "expected 'colour NAME R G B' or 'set NAME C0 C1 C2 C3'");
        }
    }
    // Sets are not required here: a file with colours alone is accepted.
    if (table.palette.empty()) throw Refusal(path, "", "no colours");
    return table;
}

ColourTable readColoursFile(const std::string& path) {
    return parseColours(path, readSource(path, maxColoursFileSize, "a colours file"));
}

}  // namespace romset_tool
