// Where one ROM set keeps its high scores, as its entry file names it:
//
//   ; our game
//   set = 1A2B3C4D          the set's identity (as in its quick-slot names)
//   ready = 4C34:5A         once the bytes from 4C34 are these, the scores may go in
//   range = 4C10 3          three bytes from 4C10 hold a high score
//
// Addresses and bytes in hex; `range` may be given more than once. Comments
// start with ';' or '#'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace highscore {

struct MemoryRange {
    uint16_t address = 0;
    uint16_t length = 0;
};

struct HighScoreEntry {
    std::string set;  // eight upper-case hex digits
    uint16_t readyAddress = 0;
    std::vector<uint8_t> readyBytes;
    std::vector<MemoryRange> ranges;

    // The bytes of every range, in order.
    size_t savedSize() const;
    bool ready(const uint8_t* memory) const;
};

// Reads an entry file's text. A line that cannot be used is left out with a
// message "<fileName>:<line>: why; line ignored" in *problems. Nothing when
// the file lacks a set, a ready condition or a range.
std::optional<HighScoreEntry> parseHighScoreEntry(std::string_view text, const std::string& fileName,
                                                  std::vector<std::string>* problems);

}  // namespace highscore
