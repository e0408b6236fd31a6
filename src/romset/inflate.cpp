// Raw deflate streams (RFC 1951), decoded into a growing buffer that is also
// the window back-references copy from.
#include <cstring>

#include "romset/member_decoder.h"

namespace romset {

namespace {

constexpr int kMaxBits = 15;

// A canonical Huffman code: how many codes of each length, and the symbols in
// code order.
struct Huffman {
    // counts[0] holds the symbols that have no code; they are left out of `symbols`.
    uint16_t counts[kMaxBits + 1];
    uint16_t symbols[288];
};

// False for an over-subscribed code, or an incomplete one unless it is the
// single-code case the format allows for distances.
bool build(Huffman& code, const uint8_t* lengths, int count, bool allowIncomplete) {
    std::memset(code.counts, 0, sizeof code.counts);
    for (int i = 0; i < count; ++i) ++code.counts[lengths[i]];
    // No symbol has a code. Where this is allowed, `symbols` stays unset, but decode() never
    // reaches it because the counts from length 1 up are zero.
    if (code.counts[0] == count) return allowIncomplete;
    // Codes still free at each length: they double with every bit and the codes in use are taken
    // off. Lengths 1, 2, 2 leave 1, then 0, a complete code; below 0 there are more codes than bit
    // patterns.
    int left = 1;
    for (int length = 1; length <= kMaxBits; ++length) {
        left = (left << 1) - code.counts[length];
        if (left < 0) return false;
    }
    uint16_t offsets[kMaxBits + 2];
    offsets[1] = 0;
    for (int length = 1; length <= kMaxBits; ++length) offsets[length + 1] = offsets[length] + code.counts[length];
    // Going through the symbols in ascending order keeps those of equal length in that order,
    // which is what decode() relies on to turn a code into an index.
    for (int i = 0; i < count; ++i)
        if (lengths[i] != 0) code.symbols[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
    const bool single = count - code.counts[0] == 1 && code.counts[1] == 1;
    return left == 0 || (allowIncomplete && single);
}

class Inflater {
public:
    Inflater(ChunkedInput& input, std::vector<uint8_t>& output, size_t limit)
        : input_(input), out_(output), limit_(limit) {}

    Decoded run() {
        bool last = false;
        while (!last) {
            uint32_t header;
            if (!bits(3, &header)) return ended();
            last = (header & 1) != 0;
            Decoded result;
            // Bits arrive lowest first, so the last-block flag is bit 0 and the type the two above
            // it: a header of 5 is a last block of type 2.
            switch (header >> 1) {
                case 0: result = stored(); break;
                case 1: result = fixed(); break;
                case 2: result = dynamic(); break;
                default: return Decoded::invalid;
            }
            if (result != Decoded::ok) return result;
        }
        return Decoded::ok;
    }

private:
    Decoded ended() const { return input_.failed() ? Decoded::readFailed : Decoded::cutShort; }

    // Loads a byte only when short of bits, so a successful call leaves at most 7 over; stored()
    // depends on that. A count of 0 reads nothing and gives 0, as symbols without extra bits need.
    bool bits(int count, uint32_t* value) {
        while (bitCount_ < count) {
            uint8_t next;
            if (!input_.byte(&next)) return false;
            bitBuffer_ |= static_cast<uint32_t>(next) << bitCount_;
            bitCount_ += 8;
        }
        *value = bitBuffer_ & ((1u << count) - 1);
        bitBuffer_ >>= count;
        bitCount_ -= count;
        return true;
    }

    // -1 at the end of the input, -2 for a code that is not in the table.
    int decode(const Huffman& code) {
        // `first` is the lowest code of the current length and `index` the number of shorter
        // codes. With lengths 1, 2, 2, the bits 10 miss at length 1, then value and first are both
        // 2 and index is 1, giving symbols[1]. Code bits come highest first, unlike the numbers
        // bits() reads, so they are taken one at a time.
        int first = 0, index = 0, value = 0;
        for (int length = 1; length <= kMaxBits; ++length) {
            uint32_t bit;
            if (!bits(1, &bit)) return -1;
            value |= static_cast<int>(bit);
            const int count = code.counts[length];
            if (value - first < count) return code.symbols[index + value - first];
            index += count;
            first = (first + count) << 1;
            value <<= 1;
        }
        return -2;
    }

    // Refused once the output is full: what is decoded before a byte is
    // written (a bad code, a distance too far back) still counts.
    bool put(uint8_t byte) {
        if (out_.size() >= limit_) return false;
        out_.push_back(byte);
        return true;
    }

    Decoded stored() {
        // Stored data starts at a byte boundary. What is dropped is only the rest of the byte last
        // loaded, so reading can go on directly from the input.
        bitBuffer_ = 0;
        bitCount_ = 0;
        uint8_t header[4];
        for (uint8_t& byte : header)
            if (!input_.byte(&byte)) return ended();
        const unsigned length = header[0] | static_cast<unsigned>(header[1]) << 8;
        const unsigned complement = header[2] | static_cast<unsigned>(header[3]) << 8;
        // The length is followed by its complement, both low byte first: 05 00 FA FF is 5 and
        // 0xFFFA, which XOR to 0xFFFF. A length of 0 is valid and writes nothing.
        if ((length ^ complement) != 0xFFFF) return Decoded::invalid;
        for (unsigned i = 0; i < length; ++i) {
            uint8_t byte;
            if (!input_.byte(&byte)) return ended();
            if (!put(byte)) return Decoded::overLimit;
        }
        return Decoded::ok;
    }

    // Shared by fixed() and dynamic(), which differ only in where the two codes come from. Length
    // symbol 266 has base 13 and one extra bit, so an extra bit of 1 means 14 bytes.
    Decoded codes(const Huffman& lengthCode, const Huffman& distanceCode) {
        static const uint16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const uint16_t distanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                  33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const uint8_t distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int symbol = decode(lengthCode);
            if (symbol == -1) return ended();
            if (symbol < 0) return Decoded::invalid;
            if (symbol < 256) {
                if (!put(static_cast<uint8_t>(symbol))) return Decoded::overLimit;
                continue;
            }
            if (symbol == 256) return Decoded::ok;
            symbol -= 257;
            // The fixed code also has symbols 286 and 287, which stand for no length and would
            // index past the tables.
            if (symbol >= 29) return Decoded::invalid;
            uint32_t extra;
            if (!bits(lengthExtra[symbol], &extra)) return ended();
            const size_t length = lengthBase[symbol] + extra;
            symbol = decode(distanceCode);
            if (symbol == -1) return ended();
            if (symbol < 0 || symbol >= 30) return Decoded::invalid;
            if (!bits(distanceExtra[symbol], &extra)) return ended();
            const size_t distance = distanceBase[symbol] + extra;
            // Distances start at 1 and may reach no further back than the bytes in out_, which
            // holds all the output of earlier blocks too.
            if (distance > out_.size()) return Decoded::invalid;
            // Copied byte by byte because source and destination may overlap: distance 1 with
            // length 5 repeats the last byte five times. The source index moves along as out_
            // grows.
            for (size_t i = 0; i < length; ++i)
                if (!put(out_[out_.size() - distance])) return Decoded::overLimit;
        }
    }

    Decoded fixed() {
        if (!fixedReady_) {
            uint8_t lengths[288];
            int i = 0;
            for (; i < 144; ++i) lengths[i] = 8;
            for (; i < 256; ++i) lengths[i] = 9;
            for (; i < 280; ++i) lengths[i] = 7;
            for (; i < 288; ++i) lengths[i] = 8;
            // The results of both calls are ignored. The 30 distance codes of 5 bits leave two
            // patterns free, so build() returns false for them, but only after filling the table;
            // decode() answers -2 for the free patterns.
            build(fixedLengths_, lengths, 288, false);
            for (i = 0; i < 30; ++i) lengths[i] = 5;
            build(fixedDistances_, lengths, 30, true);
            fixedReady_ = true;
        }
        return codes(fixedLengths_, fixedDistances_);
    }

    Decoded dynamic() {
        static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        uint32_t literalCount, distanceCount, codeLengthCount;
        if (!bits(5, &literalCount) || !bits(5, &distanceCount) || !bits(4, &codeLengthCount)) return ended();
        // The counts are sent less their minimum. Five bits could ask for 288 and 32, beyond the
        // 286 and 30 allowed.
        literalCount += 257;
        distanceCount += 1;
        codeLengthCount += 4;
        if (literalCount > 286 || distanceCount > 30) return Decoded::invalid;
        uint8_t lengths[320] = {};
        for (uint32_t i = 0; i < codeLengthCount; ++i) {
            uint32_t length;
            if (!bits(3, &length)) return ended();
            // Lengths arrive in the sequence of `order`; those not sent stay 0, meaning no code.
            lengths[order[i]] = static_cast<uint8_t>(length);
        }
        Huffman lengthCode;
        if (!build(lengthCode, lengths, 19, false)) return Decoded::invalid;
        const uint32_t total = literalCount + distanceCount;
        std::memset(lengths, 0, sizeof lengths);
        // Literal and distance lengths form one list, so a repeat may run across from the first
        // table into the second.
        for (uint32_t i = 0; i < total;) {
            const int symbol = decode(lengthCode);
            if (symbol == -1) return ended();
            if (symbol < 0) return Decoded::invalid;
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            uint8_t repeated = 0;
            uint32_t times;
            // Symbol 16 repeats the previous length 3 to 6 times and so needs one before it; 17
            // writes 3 to 10 zeros and 18 writes 11 to 138.
            if (symbol == 16) {
                if (i == 0) return Decoded::invalid;
                repeated = lengths[i - 1];
                if (!bits(2, &times)) return ended();
                times += 3;
            } else if (symbol == 17) {
                if (!bits(3, &times)) return ended();
                times += 3;
            } else {
                if (!bits(7, &times)) return ended();
                times += 11;
            }
            // Keeps a repeat from spilling past the two tables.
            if (i + times > total) return Decoded::invalid;
            while (times-- > 0) lengths[i++] = repeated;
        }
        if (lengths[256] == 0) return Decoded::invalid;  // no end-of-block code
        Huffman literals, distances;
        // Only the distance code may be incomplete or empty, as in a block made of literals alone.
        if (!build(literals, lengths, static_cast<int>(literalCount), false) ||
            !build(distances, lengths + literalCount, static_cast<int>(distanceCount), true))
            return Decoded::invalid;
        return codes(literals, distances);
    }

    ChunkedInput& input_;
    std::vector<uint8_t>& out_;
    size_t limit_;
    uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
    // Kept for the whole stream, so later fixed blocks reuse the tables.
    bool fixedReady_ = false;
    Huffman fixedLengths_{}, fixedDistances_{};
};

}  // namespace

// Returns at the end of the last block without checking whether input has bytes left.
Decoded inflateRaw(ChunkedInput& input, std::vector<uint8_t>& output, size_t limit) {
    return Inflater(input, output, limit).run();
}

}  // namespace romset
