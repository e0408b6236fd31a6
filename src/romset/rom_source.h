// Where a ROM set's files come from. The Board asks a RomSource for each of its
// files by its bare name and slot size; the source says whether the file could
// be opened and read in full, and if not, names the file as the user gave it
// and the system's reason.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace romset {

struct RomRead {
    enum class Status { ok, cannotOpen, cannotRead };
    Status status = Status::ok;
    std::string where;   // "roms/zentomax.6e", "set.zip: top/zentomax.6e"
    std::string reason;  // "No such file or directory", "file is 100 bytes, 4096 expected"

    bool ok() const { return status == Status::ok; }
};

class RomSource {
public:
    virtual ~RomSource() = default;

    // Fills `destination` with the first `size` bytes of the file `name`. A
    // longer file is accepted (only its first `size` bytes count); a shorter
    // one is a read failure.
    virtual RomRead read(const char* name, void* destination, size_t size) = 0;
};

// The source for what the user named: a .zip archive (or any regular file,
// which is then expected to be one) or a folder. Null or empty: the current
// directory. Never fails here; a set that cannot be opened fails its first read.
std::unique_ptr<RomSource> openRomSet(const char* romSet);

// "file is 100 bytes, 4096 expected"
std::string sizeMismatchReason(size_t actual, size_t expected);

}  // namespace romset
