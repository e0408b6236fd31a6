// An archive whose bytes arrive in pieces, as the web page reads them from a
// player's file: a read of bytes not yet here fails and is remembered, so the
// caller can fetch them (wanted()) and try again.
#pragma once

#include <map>
#include <vector>

#include "romset/archive_bytes.h"

namespace romset {

class PartialBytes final : public ArchiveBytes {
public:
    // Pieces are asked for and handed over in whole blocks of this size (the
    // last one ends with the archive).
    static constexpr uint64_t kBlock = 1 << 20;

    explicit PartialBytes(uint64_t size) : size_(size) {}

    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, void* destination, size_t count, std::string* reason) override;

    struct Range {
        uint64_t offset = 0;
        uint64_t length = 0;  // 0: nothing is wanted
    };
    // The blocks the last failed read lacked, from the first missing one to
    // the last it needed; cleared by supply().
    Range wanted() const { return wanted_; }

    // Bytes at `offset`, a block boundary; whole blocks, or up to the end.
    void supply(uint64_t offset, const uint8_t* data, size_t count);

private:
    uint64_t size_;
    std::map<uint64_t, std::vector<uint8_t>> blocks_;  // by block number
    Range wanted_;
};

}  // namespace romset
