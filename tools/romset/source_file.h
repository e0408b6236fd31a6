// Reading one of the tool's sources: a regular file of at most maxSize bytes,
// or a refusal naming it (missing, unreadable, a folder or a FIFO, too large).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace romset_tool {

// kind names what the file should be, for the refusal of one too large: "a tile sheet".
std::vector<uint8_t> readSource(const std::string& path, size_t maxSize, const std::string& kind);

// The lines of a text source, without their line ends.
std::vector<std::string> sourceLines(const std::vector<uint8_t>& bytes);

// A line with its comment ('#' or ';' to the end) and surrounding blanks removed.
std::string withoutComment(const std::string& line);

// The blank-separated words of a line, its comment left out.
std::vector<std::string> lineWords(const std::string& line);

// Letters, digits and '_', not starting with a digit: a name the assembler and C both take.
bool isSymbolName(const std::string& name);

}  // namespace romset_tool
