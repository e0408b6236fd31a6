// Z80 flag bits and the sign/zero/parity lookup tables, built at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace cpu {

inline constexpr uint8_t kFlagC = 0x01;
inline constexpr uint8_t kFlagN = 0x02;
inline constexpr uint8_t kFlagPV = 0x04;
inline constexpr uint8_t kFlag3 = 0x08;
inline constexpr uint8_t kFlagH = 0x10;
inline constexpr uint8_t kFlag5 = 0x20;
inline constexpr uint8_t kFlagZ = 0x40;
inline constexpr uint8_t kFlagS = 0x80;

// The two bits the core never derives from a result; instructions that do not
// clear them carry them along.
inline constexpr uint8_t kFlags53 = kFlag5 | kFlag3;

namespace detail {

constexpr std::array<uint8_t, 256> makeSignZero() {
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        table[v] = static_cast<uint8_t>((v & 0x80) | (v == 0 ? kFlagZ : 0));
    }
    return table;
}

constexpr std::array<uint8_t, 256> makeSignZeroParity() {
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned ones = 0;
        for (unsigned bit = 0; bit < 8; ++bit) ones += (v >> bit) & 1;
        table[v] = static_cast<uint8_t>((v & 0x80) | (v == 0 ? kFlagZ : 0) | ((ones & 1) == 0 ? kFlagPV : 0));
    }
    return table;
}

// Flags of INC and DEC by their result, C left out: S, Z, H (a carry out of
// or borrow into bit 3) and P/V (the signed overflow at 0x80 and 0x7F).
constexpr std::array<uint8_t, 256> makeIncrement() {
    std::array<uint8_t, 256> table = makeSignZero();
    for (unsigned r = 0; r < 256; ++r) {
        table[r] = static_cast<uint8_t>(table[r] | ((r & 0x0F) == 0 ? kFlagH : 0) | (r == 0x80 ? kFlagPV : 0));
    }
    return table;
}

constexpr std::array<uint8_t, 256> makeDecrement() {
    std::array<uint8_t, 256> table = makeSignZero();
    for (unsigned r = 0; r < 256; ++r) {
        table[r] = static_cast<uint8_t>(table[r] | kFlagN | ((r & 0x0F) == 0x0F ? kFlagH : 0) |
                                        (r == 0x7F ? kFlagPV : 0));
    }
    return table;
}

}  // namespace detail

// S and Z of a byte.
inline constexpr std::array<uint8_t, 256> kSignZero = detail::makeSignZero();
// S, Z and even parity (in P/V) of a byte.
inline constexpr std::array<uint8_t, 256> kSignZeroParity = detail::makeSignZeroParity();
// INC's and DEC's flags other than C, by the result.
inline constexpr std::array<uint8_t, 256> kIncrementFlags = detail::makeIncrement();
inline constexpr std::array<uint8_t, 256> kDecrementFlags = detail::makeDecrement();

}  // namespace cpu
