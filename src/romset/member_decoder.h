// Decoders of an archive member's packed bytes: deflate and bzip2, the ways
// zip tools pack. Each writes what the member unpacks to, stopping when a byte
// more than `limit` would be written, so that a member claiming gigabytes
// costs no more than the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "romset/archive_bytes.h"

namespace romset {

enum class Decoded {
    ok,         // the packed stream ended where it should
    overLimit,  // more than `limit` bytes would come out (the output holds `limit`)
    invalid,    // the packed bytes break the format
    cutShort,   // the packed bytes ended before the stream did
    readFailed  // the input could not be read (input.failure())
};

Decoded inflateRaw(ChunkedInput& input, std::vector<uint8_t>& output, size_t limit);
Decoded bunzip2(ChunkedInput& input, std::vector<uint8_t>& output, size_t limit);

}  // namespace romset
