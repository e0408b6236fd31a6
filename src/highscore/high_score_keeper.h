// Keeps one ROM set's high scores from run to run: at the start the saved
// bytes are read, and put into memory once the set's ready condition holds
// (checked after each frame), once; at the end the ranges are written back.
// A CPU reset boots the game again, which clears its work RAM: the ranges'
// bytes as they were just before it are put back once the boot is over.
//
// The saved file: "KELVHISC", the set's identity (4 bytes), the length of
// the bytes (4), the bytes of every range in order, and a CRC-32 of all that
// before it; numbers little-endian.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "highscore/high_score_entry.h"

namespace highscore {

// "$XDG_DATA_HOME/kelvoran" (see state::stateDirectory) / "<SET>.hiscore".
std::filesystem::path savedScoresPath(const std::filesystem::path& dataDirectory, const std::string& set);

// The first entry naming `set` among the "*.ini" files of the folders, taken
// in the order given (the user's folder first, then the shipped one), files
// in name order. Problems with the files read go into *problems: an entry
// that is not a regular file of at most kLargestEntryFile bytes, or that has
// a line that cannot be used, is not used.
std::optional<HighScoreEntry> findHighScoreEntry(const std::vector<std::filesystem::path>& folders,
                                                 const std::string& set, std::vector<std::string>* problems);

class HighScoreKeeper {
public:
    using MemoryWriter = std::function<void(uint16_t address, const uint8_t* bytes, size_t size)>;

    HighScoreKeeper(HighScoreEntry entry, std::filesystem::path savedPath);

    // Reads the saved scores, as a regular file of exactly the entry's size.
    // A missing file is nothing to say. Any other that cannot be read as this
    // entry's scores (a folder, a FIFO, a device, one too large, of another
    // set, damaged or of the wrong length) is refused and *message says so:
    // the file is then left as it is, and this run saves no scores.
    void readSaved(std::string* message);
    bool hasSaved() const { return saved_.has_value(); }
    // After each frame: once the set is ready, the saved bytes go in. True on
    // the frame they do.
    bool afterFrame(const uint8_t* memory, const MemoryWriter& write);
    // Just before a CPU reset: the ranges' bytes now (when the set is ready;
    // bytes still waiting to go in stay) go back in after the boot.
    void beforeReset(const uint8_t* memory);
    // Writes the ranges' bytes to the saved file, replacing it only whole;
    // refused once readSaved has refused the file.
    bool save(const uint8_t* memory, std::string* error) const;
    // At the quit: the ranges' bytes, or those a reset took while they still
    // wait to go back. Nothing is written while the saved file's scores have
    // not gone in, nor while the set is not ready, nor when readSaved refused
    // the file (already said): that is no failure.
    bool saveAtQuit(const uint8_t* memory, std::string* error) const;

    // How long after a reset the ranges are watched for the boot's clearing
    // when the ready condition never stops holding: longer than any boot,
    // shorter than a game that could set a new high score.
    static constexpr int kBootFrames = 60;

    const HighScoreEntry& entry() const { return entry_; }
    const std::filesystem::path& savedPath() const { return savedPath_; }

private:
    HighScoreEntry entry_;
    std::filesystem::path savedPath_;
    bool rangesHold(const uint8_t* memory, const std::vector<uint8_t>& bytes) const;
    bool writeSaved(const std::vector<uint8_t>& bytes, std::string* error) const;

    std::optional<std::vector<uint8_t>> saved_;
    bool refused_ = false;  // the saved file is not ours to replace
    // After a reset, until the bytes are back: whether the ready condition
    // was seen not holding since, and the frames left to watch the ranges.
    struct AfterReset {
        bool sawNotReady = false;
        int framesLeft = kBootFrames;
    };
    std::optional<AfterReset> afterReset_;
};

}  // namespace highscore
