// bzip2 streams: Huffman-coded move-to-front symbols, the Burrows-Wheeler
// transform undone, then the runs of four expanded. Each block's CRC is
// checked as it is output.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "romset/member_decoder.h"

namespace romset {

namespace {

// Longest code accepted: block() rejects a length outside 1 to 20 before buildCode() sees it.
constexpr int kMaxCodeLength = 20;
constexpr int kMaxAlphabet = 258;
constexpr int kMaxGroups = 6;
constexpr int kGroupSize = 50;
// A symbol other than the closing one yields at least one byte, so a full block of 900000 bytes
// needs at most 900001 symbols, which is 18001 groups of 50.
constexpr int kMaxSelectors = 18002;  // more in a stream are read and ignored

// The CRC bzip2 puts on each block: CRC-32, most significant bit first.
uint32_t blockCrcStep(uint32_t crc, uint8_t byte) {
    // Built once, on the first call; each entry holds the effect of one top byte, so a step is a
    // single lookup.
    static const auto table = [] {
        struct Table {
            uint32_t entries[256];
        } t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) != 0 ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t.entries[n] = c;
        }
        return t;
    }();
    return (crc << 8) ^ table.entries[(crc >> 24) ^ byte];
}

// A group's Huffman code in the form bzip2's own decoder builds it: for each
// length, the largest code of that length and where its symbols start. A
// damaged table (lengths that over- or under-fill the code space) decodes, or
// fails, as it does there.
struct Code {
    int minLength, maxLength;
    int32_t limit[kMaxCodeLength + 2];
    int32_t base[kMaxCodeLength + 2];
    uint16_t symbols[kMaxAlphabet];
    int symbolCount;
};

// Lengths 1, 2, 2 give limit[1] = 0, limit[2] = 3 and base[2] = 1, so the bits 10 (value 2) exceed
// nothing at two bits and lead to symbols[1].
void buildCode(Code& code, const uint8_t* lengths, int alphabet) {
    code.minLength = kMaxCodeLength;
    code.maxLength = 0;
    for (int s = 0; s < alphabet; ++s) {
        code.minLength = std::min<int>(code.minLength, lengths[s]);
        code.maxLength = std::max<int>(code.maxLength, lengths[s]);
    }
    code.symbolCount = 0;
    for (int length = code.minLength; length <= code.maxLength; ++length)
        for (int s = 0; s < alphabet; ++s)
            if (lengths[s] == length) code.symbols[code.symbolCount++] = static_cast<uint16_t>(s);
    // Counting at length + 1 makes starts[n], after the running sum, the number of symbols with
    // codes shorter than n bits. Length 20 therefore reaches index 21, hence the two extra
    // entries.
    int32_t starts[kMaxCodeLength + 2] = {};
    for (int s = 0; s < alphabet; ++s) ++starts[lengths[s] + 1];
    for (int i = 1; i < kMaxCodeLength + 2; ++i) starts[i] += starts[i - 1];
    std::memset(code.limit, 0, sizeof code.limit);
    int32_t value = 0;
    for (int length = code.minLength; length <= code.maxLength; ++length) {
        value += starts[length + 1] - starts[length];
        code.limit[length] = value - 1;
        value <<= 1;
    }
    std::memcpy(code.base, starts, sizeof code.base);
    // The first code of this length less the number of shorter codes: subtracting base from a code
    // gives its index in symbols. At minLength nothing is shorter, so the copied 0 already serves.
    for (int length = code.minLength + 1; length <= code.maxLength; ++length)
        code.base[length] = ((code.limit[length - 1] + 1) << 1) - starts[length];
}

class Bunzip2 {
public:
    Bunzip2(ChunkedInput& input, std::vector<uint8_t>& output, size_t limit)
        : input_(input), out_(output), limit_(limit) {}

    Decoded run() {
        uint32_t magic, level;
        if (!bits(24, &magic) || !bits(8, &level)) return ended();
        if (magic != 0x425A68 || level < '1' || level > '9') return Decoded::invalid;
        blockLimit_ = (level - '0') * 100000;
        uint32_t streamCrc = 0;
        for (;;) {
            // A block and the end of the stream both open with a 48-bit mark and a 32-bit CRC, so
            // all of it is read before telling them apart. At the end the CRC is the one combined
            // from the blocks' CRCs.
            uint32_t high, low, crc;
            if (!bits(24, &high) || !bits(24, &low) || !bits(32, &crc)) return ended();
            if (high == 0x177245 && low == 0x385090) return crc == streamCrc ? Decoded::ok : Decoded::invalid;
            if (high != 0x314159 || low != 0x265359) return Decoded::invalid;
            const Decoded block = this->block(crc);
            if (block != Decoded::ok) return block;
            streamCrc = ((streamCrc << 1) | (streamCrc >> 31)) ^ crc;
        }
    }

private:
    Decoded ended() const { return input_.failed() ? Decoded::readFailed : Decoded::cutShort; }

    // Takes the most significant bit first. Unused bits stay in current_ for the next call, since
    // neither tables nor blocks need start on a byte boundary.
    bool bits(int count, uint32_t* value) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            if (bitCount_ == 0) {
                if (!input_.byte(&current_)) return false;
                bitCount_ = 8;
            }
            --bitCount_;
            v = (v << 1) | ((current_ >> bitCount_) & 1);
        }
        *value = v;
        return true;
    }

    // -1 at the end of the input, -2 for a code not in the table.
    int decode(const Code& code) {
        int length = code.minLength;
        uint32_t value;
        if (!bits(length, &value)) return -1;
        for (;;) {
            // Tested before limit is indexed, so a code that matches no length stops here instead
            // of running past the array.
            if (length > kMaxCodeLength) return -2;
            if (static_cast<int32_t>(value) <= code.limit[length]) break;
            uint32_t bit;
            if (!bits(1, &bit)) return -1;
            value = (value << 1) | bit;
            ++length;
        }
        const int32_t index = static_cast<int32_t>(value) - code.base[length];
        if (index < 0 || index >= code.symbolCount) return -2;
        return code.symbols[index];
    }

    // Output starts only after the whole block has been decoded and its origin checked, so damaged
    // symbols add nothing to it. A CRC mismatch is found later, when the block's bytes are already
    // in the output.
    Decoded block(uint32_t expectedCrc) {
        uint32_t randomised, origin, used;
        if (!bits(1, &randomised) || !bits(24, &origin) || !bits(16, &used)) return ended();
        if (randomised != 0) return Decoded::invalid;  // a long-retired variant no current tool writes
        uint8_t symbolByte[256];
        int inUse = 0;
        // A two-level map: a set bit in `used` announces a further 16 bits for 16 byte values. Bit
        // i = 6 with j = 1 marks byte 6 * 16 + 1 = 97. The bytes end up in ascending order, the
        // starting order of the front list.
        for (int i = 0; i < 16; ++i) {
            if ((used & (0x8000u >> i)) == 0) continue;
            uint32_t sixteen;
            if (!bits(16, &sixteen)) return ended();
            for (int j = 0; j < 16; ++j)
                if ((sixteen & (0x8000u >> j)) != 0) symbolByte[inUse++] = static_cast<uint8_t>(i * 16 + j);
        }
        if (inUse == 0) return Decoded::invalid;
        // Two run symbols, inUse - 1 list positions and the closing symbol. Position 0 has no
        // symbol of its own because repeating the front byte is coded as a run.
        const int alphabet = inUse + 2;

        uint32_t groups, selectorCount;
        if (!bits(3, &groups) || !bits(15, &selectorCount)) return ended();
        if (groups < 2 || groups > kMaxGroups || selectorCount < 1) return Decoded::invalid;
        std::vector<uint8_t> selectors;
        selectors.reserve(std::min<uint32_t>(selectorCount, kMaxSelectors));
        uint8_t order[kMaxGroups];
        std::iota(order, order + kMaxGroups, 0);
        for (uint32_t i = 0; i < selectorCount; ++i) {
            // The number of 1 bits before a 0 is a position in the move-to-front list of groups;
            // the check keeps it inside the entries in use.
            uint32_t position = 0, bit;
            for (;;) {
                if (!bits(1, &bit)) return ended();
                if (bit == 0) break;
                if (++position >= groups) return Decoded::invalid;
            }
            const uint8_t group = order[position];
            std::memmove(order + 1, order, position);
            order[0] = group;
            if (i < kMaxSelectors) selectors.push_back(group);
        }

        Code codes[kMaxGroups];
        for (uint32_t g = 0; g < groups; ++g) {
            uint8_t lengths[kMaxAlphabet];
            uint32_t length;
            if (!bits(5, &length)) return ended();
            // Each length starts from the previous symbol's: 0 accepts it, 10 adds one and 11
            // takes one away. From 5, the bits 10 10 0 give 7. A step below 1 or above 20 is
            // caught on the next pass.
            for (int s = 0; s < alphabet; ++s) {
                for (;;) {
                    if (length < 1 || length > kMaxCodeLength) return Decoded::invalid;
                    uint32_t more, down;
                    if (!bits(1, &more)) return ended();
                    if (more == 0) break;
                    if (!bits(1, &down)) return ended();
                    length += down != 0 ? -1u : 1u;
                }
                lengths[s] = static_cast<uint8_t>(length);
            }
            buildCode(codes[g], lengths, alphabet);
        }

        // The move-to-front symbols, runs of the front byte coded in RUNA/RUNB.
        std::vector<uint8_t> block;
        uint8_t front[256];
        std::memcpy(front, symbolByte, static_cast<size_t>(inUse));
        uint32_t byteCounts[256] = {};
        uint32_t run = 0, runWeight = 1;
        size_t selector = 0;
        int leftInGroup = 0;
        const Code* code = nullptr;
        for (;;) {
            if (leftInGroup == 0) {
                if (selector == selectors.size()) return Decoded::invalid;
                code = &codes[selectors[selector++]];
                leftInGroup = kGroupSize;
            }
            --leftInGroup;
            const int symbol = decode(*code);
            if (symbol == -1) return ended();
            if (symbol < 0 || symbol >= alphabet) return Decoded::invalid;
            // Run digits weigh 1, 2, 4 and so on, and symbol 1 counts double: symbols 0 then 1
            // give 1 + 4 = 5. Refusing a weight above the block limit also keeps run from
            // overflowing.
            if (symbol <= 1) {
                if (runWeight > blockLimit_) return Decoded::invalid;
                run += runWeight << symbol;
                runWeight <<= 1;
                continue;
            }
            // The run is written before the closing symbol is tested, so one at the very end of
            // the block is kept, and before the front byte changes.
            if (run > 0) {
                if (block.size() + run > blockLimit_) return Decoded::invalid;
                block.insert(block.end(), run, front[0]);
                byteCounts[front[0]] += run;
                run = 0;
            }
            runWeight = 1;
            if (symbol == alphabet - 1) break;
            if (block.size() >= blockLimit_) return Decoded::invalid;
            const int position = symbol - 1;
            const uint8_t byte = front[position];
            std::memmove(front + 1, front, static_cast<size_t>(position));
            front[0] = byte;
            block.push_back(byte);
            ++byteCounts[byte];
        }
        // Also rejects an empty block, for which no origin is in range.
        if (origin >= block.size()) return Decoded::invalid;

        // The transform undone: each byte's successor, then the walk from the origin.
        std::vector<uint32_t> next(block.size());
        uint32_t start[256];
        uint32_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            start[b] = sum;
            sum += byteCounts[b];
        }
        // A stable counting sort links each sorted place to its place in the block. For "nnbaaa"
        // with origin 3, a, b and n start at 0, 3 and 4, next becomes 3 4 5 2 0 1, and the walk
        // from next[3] = 2 spells "banana".
        for (uint32_t i = 0; i < block.size(); ++i) next[start[block[i]]++] = i;
        uint32_t at = next[origin];
        uint32_t crc = 0xFFFFFFFFu;
        int same = 0;
        uint8_t previous = 0;
        for (size_t i = 0; i < block.size(); ++i) {
            const uint8_t byte = block[at];
            at = next[at];
            // Four equal bytes and then a byte of value 3 come out as seven; a value of 0 adds
            // none. Clearing `same` makes the following byte start a new run even if it equals the
            // previous one.
            if (same == 4) {  // after four of a kind, a count of more
                for (uint8_t k = 0; k < byte; ++k)
                    if (!put(previous, &crc)) return Decoded::overLimit;
                same = 0;
                continue;
            }
            same = byte == previous && i > 0 ? same + 1 : 1;
            previous = byte;
            if (!put(byte, &crc)) return Decoded::overLimit;
        }
        return ~crc == expectedCrc ? Decoded::ok : Decoded::invalid;
    }

    // Refused once the output is full; a block that ends exactly there still
    // has its CRC checked, and the next block is still decoded.
    bool put(uint8_t byte, uint32_t* crc) {
        if (out_.size() >= limit_) return false;
        *crc = blockCrcStep(*crc, byte);
        out_.push_back(byte);
        return true;
    }

    ChunkedInput& input_;
    std::vector<uint8_t>& out_;
    // Compared with the whole size of out_, so bytes already there when decoding starts count
    // towards it.
    size_t limit_;
    // Bounds the block before its runs of four are expanded; what it writes can be longer. Level
    // '9' gives 900000.
    uint32_t blockLimit_ = 0;
    uint8_t current_ = 0;
    int bitCount_ = 0;
};

}  // namespace

Decoded bunzip2(ChunkedInput& input, std::vector<uint8_t>& output, size_t limit) {
    return Bunzip2(input, output, limit).run();
}

}  // namespace romset
