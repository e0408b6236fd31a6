#include "highscore/high_score_keeper.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "checksum/crc32.h"
#include "files/regular_file.h"
#include "files/replacing_file.h"

namespace fs = std::filesystem;

namespace highscore {
namespace {

constexpr char kMagic[8] = {'K', 'E', 'L', 'V', 'H', 'I', 'S', 'C'};
constexpr size_t kHeaderSize = 8 + 4 + 4;
constexpr char kLeftAsItIs[] = "this run keeps no high scores and leaves the file as it is";

// Lowest byte first, whatever the machine's own order: 0x1A2B3C4D goes out as 4D 3C 2B 1A.
void putWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// Undoes putWord by starting at the highest byte and shifting it up. The caller makes sure that
// offset + 3 lies inside bytes.
uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | bytes[offset + k];
    return value;
}

// Eight hex digits fill 32 bits exactly, so the cast loses nothing. std::stoul throws on text that
// does not begin with a number.
uint32_t setNumber(const std::string& set) { return static_cast<uint32_t>(std::stoul(set, nullptr, 16)); }

uint32_t crcOf(const std::vector<uint8_t>& bytes, size_t size) {
    return checksum::crc32(bytes.data(), size);
}

}  // namespace

fs::path savedScoresPath(const fs::path& dataDirectory, const std::string& set) {
    return dataDirectory / (set + ".hiscore");
}

std::optional<HighScoreEntry> findHighScoreEntry(const std::vector<fs::path>& folders, const std::string& set,
                                                 std::vector<std::string>* problems) {
    for (const fs::path& folder : folders) {
        std::error_code error;
        std::vector<fs::path> files;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".ini") files.push_back(it->path());  // the reader refuses what is no file
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::string why;
            const auto bytes = files::readRegularFile(file.string(), kLargestEntryFile, "a high-score entry", &why);
            if (!bytes) {
                if (problems != nullptr) problems->push_back(why + "; entry not used");
                continue;
            }
            const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            std::optional<HighScoreEntry> entry = parseHighScoreEntry(text, file.string(), problems);
            if (entry && entry->set == set) return entry;
        }
    }
    return std::nullopt;
}

HighScoreKeeper::HighScoreKeeper(HighScoreEntry entry, fs::path savedPath)
    : entry_(std::move(entry)), savedPath_(std::move(savedPath)) {}

void HighScoreKeeper::readSaved(std::string* message) {
    saved_.reset();
    refused_ = false;
    std::error_code error;
    if (fs::symlink_status(savedPath_, error).type() == fs::file_type::not_found) return;  // nothing kept yet
    const size_t size = entry_.savedSize();
    const size_t fileSize = kHeaderSize + size + 4;
    std::string why;
    const auto read = files::readRegularFile(
        savedPath_.string(), fileSize, "the high scores of this entry (" + std::to_string(fileSize) + " bytes)", &why);
    const std::string named = savedPath_.string() + ": ";
    if (!read) {
        // The reader's reason names the file already.
    } else if (const std::vector<uint8_t>& bytes = *read;
               bytes.size() < kHeaderSize + 4 || std::memcmp(bytes.data(), kMagic, 8) != 0) {
        why = named + "not a high-score file";
    } else if (crcOf(bytes, bytes.size() - 4) != wordAt(bytes, bytes.size() - 4)) {
        why = named + "damaged (its CRC does not match)";
    } else if (wordAt(bytes, 8) != setNumber(entry_.set)) {
        why = named + "from another ROM set";
    } else if (wordAt(bytes, 12) != size || bytes.size() != fileSize) {
        why = named + "of the wrong length (" + std::to_string(wordAt(bytes, 12)) + " bytes, " +
              std::to_string(size) + " expected)";
    }
    if (!why.empty()) {
        // Whatever the file holds may be someone's: it is left as it is, and
        // this run keeps no scores rather than write over it at the quit.
        refused_ = true;
        if (message != nullptr) *message = "high scores not restored: " + why + "; " + kLeftAsItIs;
        return;
    }
    saved_.emplace(read->begin() + kHeaderSize, read->begin() + kHeaderSize + size);
}

bool HighScoreKeeper::afterFrame(const uint8_t* memory, const MemoryWriter& write) {
    if (!saved_) return false;
    const bool ready = entry_.ready(memory);
    if (afterReset_) {
        // Memory keeps its bytes across a CPU reset, the ready marker too: it
        // holding says nothing until the boot has been seen at work. A boot
        // longer than a frame shows the marker cleared; one within a frame
        // (our game's) shows the ranges cleared with the marker set again.
        if (!ready) {
            // The next frame with the marker back restores at once, without comparing the ranges.
            afterReset_->sawNotReady = true;
            return false;
        }
        // With the marker up throughout, 59 unchanged frames wait and the 60th gives up. A
        // differing byte before then counts as the boot's clearing, and the write below follows.
        if (!afterReset_->sawNotReady && rangesHold(memory, *saved_)) {
            // Untouched so far: the boot has yet to reach them, or left them
            // as they were. Past a boot's length there is nothing to put back.
            if (--afterReset_->framesLeft > 0) return false;
            saved_.reset();
            afterReset_.reset();
            return false;
        }
    }
    if (!ready) return false;
    // saved_ holds the ranges back to back: with ranges of 3 and 2 bytes, the second is written
    // from offset 3.
    size_t offset = 0;
    for (const MemoryRange& range : entry_.ranges) {
        write(range.address, saved_->data() + offset, range.length);
        offset += range.length;
    }
    saved_.reset();  // once
    afterReset_.reset();
    return true;
}

void HighScoreKeeper::beforeReset(const uint8_t* memory) {
    // A second reset before the bytes are back keeps the first capture, since memory may already
    // be cleared, and starts the watch afresh.
    if (!saved_) {
        if (!entry_.ready(memory)) return;  // the boot's bytes, not a game's
        std::vector<uint8_t> bytes;
        for (const MemoryRange& range : entry_.ranges)
            bytes.insert(bytes.end(), memory + range.address, memory + range.address + range.length);
        saved_ = std::move(bytes);
    }
    afterReset_ = AfterReset{};
}

bool HighScoreKeeper::rangesHold(const uint8_t* memory, const std::vector<uint8_t>& bytes) const {
    size_t offset = 0;
    for (const MemoryRange& range : entry_.ranges) {
        if (!std::equal(memory + range.address, memory + range.address + range.length, bytes.begin() + offset))
            return false;
        offset += range.length;
    }
    return true;
}

bool HighScoreKeeper::save(const uint8_t* memory, std::string* error) const {
    if (refused_) {
        if (error != nullptr) *error = savedPath_.string() + " was not read as this entry's high scores; " + kLeftAsItIs;
        return false;
    }
    std::vector<uint8_t> bytes;
    for (const MemoryRange& range : entry_.ranges)
        bytes.insert(bytes.end(), memory + range.address, memory + range.address + range.length);
    return writeSaved(bytes, error);
}

bool HighScoreKeeper::saveAtQuit(const uint8_t* memory, std::string* error) const {
    if (refused_) return true;  // said at the start
    if (afterReset_) return writeSaved(*saved_, error);
    // Scores from before the ready condition held are the boot's, not a game's.
    if (saved_ || !entry_.ready(memory)) return true;
    return save(memory, error);
}

bool HighScoreKeeper::writeSaved(const std::vector<uint8_t>& scores, std::string* error) const {
    std::vector<uint8_t> bytes(kMagic, kMagic + 8);
    putWord(bytes, setNumber(entry_.set));
    putWord(bytes, static_cast<uint32_t>(entry_.savedSize()));
    bytes.insert(bytes.end(), scores.begin(), scores.end());
    // The CRC is computed before putWord appends it, so it covers header and scores but not
    // itself, as readSaved expects.
    putWord(bytes, crcOf(bytes, bytes.size()));
    std::error_code made;
    fs::create_directories(savedPath_.parent_path(), made);
    return files::writeWholeFile(savedPath_.string(), bytes.data(), bytes.size(), error);
}

}  // namespace highscore
