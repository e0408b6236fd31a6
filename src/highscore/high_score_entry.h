// Where one ROM set keeps its high scores, as its entry file names it:
//
//   ; our game
//   set = 1A2B3C4D          ; the set's identity (as in its quick-slot names)
//   ready = 4C34:5A         ; once the bytes from 4C34 are these, the scores may go in
//   range = 4C10 3          ; three bytes from 4C10 hold a high score
//
// Addresses, lengths and bytes in hex; `range` may be given more than once.
// A comment starts with ';' or '#' anywhere on a line and runs to its end.
//
// The ranges are put back into the game's memory from a file, so they are
// kept to the memory a game keeps its scores in, video memory and work RAM:
// never the program ROM, the input bytes or the sound and sprite registers.
#pragma once

#include <cstddef>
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

// Where ranges may lie: video memory (4000-47FF) and work RAM (4800-4FEF).
constexpr uint16_t kFirstKeptAddress = 0x4000;
constexpr uint16_t kLastKeptAddress = 0x4FEF;
// An entry keeps a game's high scores, not its memory: a table of scores
// with their names fits many times over.
constexpr size_t kMaxRanges = 64;
constexpr size_t kMaxSavedBytes = 1024;
constexpr size_t kMaxReadyBytes = 16;
// The lines of one file reported as refused; the rest are counted.
constexpr size_t kMaxReportedLines = 8;
// Larger than any entry written by hand; a bigger file is refused unread.
constexpr size_t kLargestEntryFile = 64 * 1024;

struct HighScoreEntry {
    std::string set;  // eight upper-case hex digits
    uint16_t readyAddress = 0;
    std::vector<uint8_t> readyBytes;
    std::vector<MemoryRange> ranges;

    // The bytes of every range, in order.
    size_t savedSize() const;
    bool ready(const uint8_t* memory) const;
};

// Reads an entry file's text. An entry with any line that cannot be used is
// not used at all: each such line gives "<fileName>:<line>: why; entry not
// used" in *problems (the first kMaxReportedLines of them, then one line
// counting the rest), and an entry lacking a set, a ready condition or a
// range gives "<fileName>: no <what>; entry not used".
std::optional<HighScoreEntry> parseHighScoreEntry(std::string_view text, const std::string& fileName,
                                                  std::vector<std::string>* problems);

}  // namespace highscore
