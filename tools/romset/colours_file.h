// The palette and the colour sets, given by name in a small text file:
//     colour NAME R G B       # R, G 0..7, B 0..3: the palette, in order (at most 32)
//     set NAME C0 C1 C2 C3    # four colour names for pixel values 0..3 (at most 64)
// '#' or ';' starts a comment.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace romset_tool {

constexpr int paletteSize = 32;
constexpr int maxColourSets = 64;

struct NamedColour {
    std::string name;
    uint8_t paletteByte;
};

struct NamedColourSet {
    std::string name;
    std::array<uint8_t, 4> colours;  // palette indices
};

struct ColourTable {
    std::vector<NamedColour> palette;
    std::vector<NamedColourSet> sets;
};

// Throws Refusal naming the line: an unknown word, a level out of range, a
// name used twice or not a colour, more than 32 colours or 64 sets.
ColourTable readColoursFile(const std::string& path);
ColourTable parseColours(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace romset_tool
