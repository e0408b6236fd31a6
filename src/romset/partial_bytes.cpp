/*
 * Serves reads from a map of blocks that supply() fills. read() checks every block it needs before
 * copying, so a failure leaves the destination untouched; a missing block also sets wanted_, and
 * the caller supplies that range and repeats the read. supply() clears the request first and
 * ignores data that starts off a block boundary.
 */
#include "romset/partial_bytes.h"

#include <algorithm>
#include <cstring>

namespace romset {

bool PartialBytes::read(uint64_t offset, void* destination, size_t count, std::string* reason) {
    // Subtracting, once offset is known to be inside, avoids the overflow offset + count could
    // have.
    if (offset > size_ || size_ - offset < count) {
        *reason = "Premature end of file";
        return false;
    }
    const uint64_t first = offset / kBlock;
    const uint64_t last = count == 0 ? first : (offset + count - 1) / kBlock;
    for (uint64_t block = first; block <= last; ++block) {
        const auto held = blocks_.find(block);
        if (held != blocks_.end()) {
            // A block handed over short: the file shrank while it was read.
            if (held->second.size() < std::min(kBlock, size_ - block * kBlock)) {
                *reason = "Premature end of file";
                return false;
            }
            continue;
        }
        wanted_.offset = block * kBlock;
        // Runs to the last block needed, even if some in between are already held; those are
        // simply replaced.
        wanted_.length = std::min(size_, (last + 1) * kBlock) - wanted_.offset;
        *reason = "not read yet";
        return false;
    }
    auto* to = static_cast<uint8_t*>(destination);
    while (count > 0) {
        const std::vector<uint8_t>& block = blocks_[offset / kBlock];
        const size_t at = static_cast<size_t>(offset % kBlock);
        const size_t n = std::min(count, block.size() - at);
        std::memcpy(to, block.data() + at, n);
        to += n;
        offset += n;
        count -= n;
    }
    return true;
}

void PartialBytes::supply(uint64_t offset, const uint8_t* data, size_t count) {
    wanted_ = {};
    if (offset % kBlock != 0) return;
    for (size_t done = 0; done < count && offset + done < size_;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>({kBlock, count - done, size_ - offset - done}));
        blocks_[(offset + done) / kBlock].assign(data + done, data + done + n);
        done += n;
    }
}

}  // namespace romset
