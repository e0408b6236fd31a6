// The bytes of an archive, read at any offset: a file on disk, or the pieces
// of one the web page hands over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace romset {

class ArchiveBytes {
public:
    virtual ~ArchiveBytes() = default;

    virtual uint64_t size() const = 0;

    // Fills `destination` with `count` bytes at `offset` (inside size()); on
    // failure false, with the system's reason.
    virtual bool read(uint64_t offset, void* destination, size_t count, std::string* reason) = 0;
};

// A run of an archive's bytes read in chunks, for a decoder to take byte by byte.
class ChunkedInput {
public:
    ChunkedInput(ArchiveBytes& bytes, uint64_t offset, uint64_t length)
        : bytes_(bytes), next_(offset), left_(length) {}

    // False at the end of the run or on a read failure (failed() says which).
    bool byte(uint8_t* value) {
        if (at_ == have_ && !refill()) return false;
        *value = chunk_[at_++];
        return true;
    }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    bool refill() {
        if (left_ == 0 || failed()) return false;
        const size_t count = left_ < sizeof chunk_ ? static_cast<size_t>(left_) : sizeof chunk_;
        if (!bytes_.read(next_, chunk_, count, &failure_)) {
            if (failure_.empty()) failure_ = "Read error";
            return false;
        }
        next_ += count;
        left_ -= count;
        at_ = 0;
        have_ = count;
        return true;
    }

    ArchiveBytes& bytes_;
    uint64_t next_;
    uint64_t left_;
    uint8_t chunk_[16384];
    size_t at_ = 0;
    size_t have_ = 0;
    std::string failure_;
};

}  // namespace romset
