// Arithmetic, logic, rotate and shift operations with the flags this core
// produces. Bits 5 and 3 of F are never taken from a result: each operation
// either clears them or carries them along, as noted.
#pragma once

#include <cstdint>

#include "cpu/flag_tables.h"

namespace cpu {

// The engine keeps A and F in registers for a whole run; a single call that is
// not inlined would force them into memory everywhere, so every operation here
// is inlined into the engine.
#define CPU_ALU inline __attribute__((always_inline))

// ---- 8-bit arithmetic and logic on A (bits 5 and 3 cleared) ----

CPU_ALU void aluAdd(uint8_t& a, uint8_t& f, unsigned v, unsigned carry) {
    const unsigned r = a + v + carry;
    f = static_cast<uint8_t>(kSignZero[r & 0xFF] | ((a ^ v ^ r) & kFlagH) | ((r >> 8) & kFlagC) |
                             (((a ^ r) & (v ^ r) & 0x80) >> 5));
    a = static_cast<uint8_t>(r);
}

// Flags of a - v - carry; returns the 8-bit difference.
CPU_ALU uint8_t aluSubFlags(unsigned a, uint8_t& f, unsigned v, unsigned carry) {
    const unsigned r = a - v - carry;
    f = static_cast<uint8_t>(kSignZero[r & 0xFF] | ((a ^ v ^ r) & kFlagH) | ((r >> 8) & kFlagC) | kFlagN |
                             (((a ^ v) & (a ^ r) & 0x80) >> 5));
    return static_cast<uint8_t>(r);
}

CPU_ALU void aluAdd(uint8_t& a, uint8_t& f, unsigned v) { aluAdd(a, f, v, 0); }
CPU_ALU void aluAdc(uint8_t& a, uint8_t& f, unsigned v) { aluAdd(a, f, v, f & kFlagC); }
CPU_ALU void aluSub(uint8_t& a, uint8_t& f, unsigned v) { a = aluSubFlags(a, f, v, 0); }
CPU_ALU void aluSbc(uint8_t& a, uint8_t& f, unsigned v) { a = aluSubFlags(a, f, v, f & kFlagC); }
CPU_ALU void aluCp(uint8_t& a, uint8_t& f, unsigned v) { aluSubFlags(a, f, v, 0); }

CPU_ALU void aluAnd(uint8_t& a, uint8_t& f, unsigned v) {
    a = static_cast<uint8_t>(a & v);
    f = static_cast<uint8_t>(kSignZeroParity[a] | kFlagH);
}

CPU_ALU void aluXor(uint8_t& a, uint8_t& f, unsigned v) {
    a = static_cast<uint8_t>(a ^ v);
    f = kSignZeroParity[a];
}

CPU_ALU void aluOr(uint8_t& a, uint8_t& f, unsigned v) {
    a = static_cast<uint8_t>(a | v);
    f = kSignZeroParity[a];
}

// ---- 8-bit increment and decrement (C kept, bits 5 and 3 cleared) ----

CPU_ALU uint8_t aluInc(uint8_t& f, unsigned v) {
    const uint8_t r = static_cast<uint8_t>(v + 1);
    f = static_cast<uint8_t>((f & kFlagC) | kIncrementFlags[r]);
    return r;
}

CPU_ALU uint8_t aluDec(uint8_t& f, unsigned v) {
    const uint8_t r = static_cast<uint8_t>(v - 1);
    f = static_cast<uint8_t>((f & kFlagC) | kDecrementFlags[r]);
    return r;
}

// ---- 16-bit arithmetic ----

// ADD HL/IX/IY,rr: H from bit 11, C from bit 15; S, Z, P/V, 5 and 3 kept.
CPU_ALU uint16_t aluAdd16(uint8_t& f, unsigned x, unsigned v) {
    const unsigned r = x + v;
    f = static_cast<uint8_t>((f & (kFlagS | kFlagZ | kFlagPV | kFlags53)) | (((x ^ v ^ r) >> 8) & kFlagH) |
                             ((r >> 16) & kFlagC));
    return static_cast<uint16_t>(r);
}

// ADC HL,rr (bits 5 and 3 cleared).
CPU_ALU uint16_t aluAdc16(uint8_t& f, unsigned x, unsigned v) {
    const unsigned r = x + v + (f & kFlagC);
    f = static_cast<uint8_t>(((r >> 8) & kFlagS) | ((r & 0xFFFF) == 0 ? kFlagZ : 0) | (((x ^ v ^ r) >> 8) & kFlagH) |
                             (((x ^ r) & (v ^ r) & 0x8000) >> 13) | ((r >> 16) & kFlagC));
    return static_cast<uint16_t>(r);
}

// SBC HL,rr (bits 5 and 3 cleared).
CPU_ALU uint16_t aluSbc16(uint8_t& f, unsigned x, unsigned v) {
    const unsigned r = x - v - (f & kFlagC);
    f = static_cast<uint8_t>(((r >> 8) & kFlagS) | ((r & 0xFFFF) == 0 ? kFlagZ : 0) | (((x ^ v ^ r) >> 8) & kFlagH) |
                             (((x ^ v) & (x ^ r) & 0x8000) >> 13) | ((r >> 16) & kFlagC) | kFlagN);
    return static_cast<uint16_t>(r);
}

// ---- rotates and shifts of the CB and index-bit tables (bits 5 and 3 cleared) ----

CPU_ALU uint8_t aluRlc(uint8_t& f, unsigned x) {
    const uint8_t r = static_cast<uint8_t>((x << 1) | (x >> 7));
    f = static_cast<uint8_t>(kSignZeroParity[r] | (x >> 7));
    return r;
}

CPU_ALU uint8_t aluRrc(uint8_t& f, unsigned x) {
    const uint8_t r = static_cast<uint8_t>((x >> 1) | (x << 7));
    f = static_cast<uint8_t>(kSignZeroParity[r] | (x & 1));
    return r;
}

CPU_ALU uint8_t aluRl(uint8_t& f, unsigned x) {
    const uint8_t r = static_cast<uint8_t>((x << 1) | (f & kFlagC));
    f = static_cast<uint8_t>(kSignZeroParity[r] | (x >> 7));
    return r;
}

CPU_ALU uint8_t aluRr(uint8_t& f, unsigned x) {
    const uint8_t r = static_cast<uint8_t>((x >> 1) | ((f & kFlagC) << 7));
    f = static_cast<uint8_t>(kSignZeroParity[r] | (x & 1));
    return r;
}

CPU_ALU uint8_t aluSla(uint8_t& f, unsigned x) {
    const uint8_t r = static_cast<uint8_t>(x << 1);
    f = static_cast<uint8_t>(kSignZeroParity[r] | (x >> 7));
    return r;
}

CPU_ALU uint8_t aluSra(uint8_t& f, unsigned x) {
    const uint8_t r = static_cast<uint8_t>((x >> 1) | (x & 0x80));
    f = static_cast<uint8_t>(kSignZeroParity[r] | (x & 1));
    return r;
}

// SLL stores (x << 1) | 1, but S, Z and P/V describe x << 1 before bit 0 is set.
CPU_ALU uint8_t aluSll(uint8_t& f, unsigned x) {
    const uint8_t shifted = static_cast<uint8_t>(x << 1);
    f = static_cast<uint8_t>(kSignZeroParity[shifted] | (x >> 7));
    return static_cast<uint8_t>(shifted | 1);
}

CPU_ALU uint8_t aluSrl(uint8_t& f, unsigned x) {
    const uint8_t r = static_cast<uint8_t>(x >> 1);
    f = static_cast<uint8_t>(kSignZeroParity[r] | (x & 1));
    return r;
}

// BIT b: Z when the bit is clear, S only for bit 7 set, H = 1, P/V = N = 0;
// C, 5 and 3 kept.
CPU_ALU void aluBit(uint8_t& f, unsigned x, unsigned bit) {
    const unsigned tested = x & (1u << bit);
    f = static_cast<uint8_t>((f & (kFlagC | kFlags53)) | kFlagH | (tested == 0 ? kFlagZ : 0) | (tested & kFlagS));
}

// ---- accumulator rotates: S, Z, P/V kept; 5, 3, H, N cleared ----

CPU_ALU void aluRlca(uint8_t& a, uint8_t& f) {
    const unsigned out = a >> 7;
    a = static_cast<uint8_t>((a << 1) | out);
    f = static_cast<uint8_t>((f & (kFlagS | kFlagZ | kFlagPV)) | out);
}

CPU_ALU void aluRrca(uint8_t& a, uint8_t& f) {
    const unsigned out = a & 1;
    a = static_cast<uint8_t>((a >> 1) | (out << 7));
    f = static_cast<uint8_t>((f & (kFlagS | kFlagZ | kFlagPV)) | out);
}

CPU_ALU void aluRla(uint8_t& a, uint8_t& f) {
    const unsigned out = a >> 7;
    a = static_cast<uint8_t>((a << 1) | (f & kFlagC));
    f = static_cast<uint8_t>((f & (kFlagS | kFlagZ | kFlagPV)) | out);
}

CPU_ALU void aluRra(uint8_t& a, uint8_t& f) {
    const unsigned out = a & 1;
    a = static_cast<uint8_t>((a >> 1) | ((f & kFlagC) << 7));
    f = static_cast<uint8_t>((f & (kFlagS | kFlagZ | kFlagPV)) | out);
}

// ---- decimal adjust: S, Z, P/V from the final A; N, 5 and 3 kept ----

CPU_ALU void aluDaa(uint8_t& a, uint8_t& f) {
    const unsigned before = a;
    const bool carryIn = (f & kFlagC) != 0;
    const bool halfIn = (f & kFlagH) != 0;
    unsigned result = before;
    bool carry = false;
    bool half = false;
    if ((f & kFlagN) == 0) {
        if ((before & 0x0F) > 9 || halfIn) {
            result += 6;
            half = true;
        }
        if (before > 0x99 || carryIn) {
            result += 0x60;
            carry = true;
        }
    } else {
        if ((before & 0x0F) > 9 || halfIn) {
            result -= 6;
            half = true;
            carry = carryIn || before < 6;
        }
        if (before > 0x99 || carryIn) {
            result -= 0x60;
            carry = true;
        }
    }
    a = static_cast<uint8_t>(result);
    f = static_cast<uint8_t>((f & (kFlagN | kFlags53)) | kSignZeroParity[a] | (half ? kFlagH : 0) | (carry ? kFlagC : 0));
}

#undef CPU_ALU

}  // namespace cpu
