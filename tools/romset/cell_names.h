// Names for a sheet's cells, one a line in sheet order, so a program can use
// TILE_name or SPRITE_name instead of a number. '-' leaves a cell unnamed;
// cells after the last line have no name. '#' or ';' starts a comment.
#pragma once

#include <string>
#include <vector>

namespace romset_tool {

// Names by cell, "" for an unnamed one. Throws Refusal naming the line: not a
// name, a name used twice, more names than the sheet's maxCells.
std::vector<std::string> readCellNames(const std::string& path, int maxCells, const std::string& kind);
std::vector<std::string> parseCellNames(const std::string& path, const std::vector<uint8_t>& bytes, int maxCells,
                                        const std::string& kind);

}  // namespace romset_tool
