// The nine files of a ROM set, and the numbers of its named parts, from an
// author's sources: the program, the two sheets, the colours, the waveforms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace romset_tool {

struct RomSetSources {
    std::optional<std::string> program, tiles, sprites, colours, waveforms, tileNames, spriteNames;
};

struct RomFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct NamedNumber {
    std::string symbol;  // "TILE_reef", "SET_TILE_reef"
    int number;
};

struct BuiltRomSet {
    std::vector<RomFile> files;  // in the board's load order; empty without a program
    std::vector<NamedNumber> symbols;
};

// Reads and checks every source. Throws Refusal at the first thing the board
// cannot hold or the tool cannot read.
BuiltRomSet buildRomSet(const RomSetSources& sources);

// The symbols as C #defines (header) or as assembler equs.
std::string symbolsText(const std::vector<NamedNumber>& symbols, bool header);

}  // namespace romset_tool
