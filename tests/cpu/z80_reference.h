// Plainly written models of the core's arithmetic and flag rules, kept apart from
// the core's own (table-driven, bit-twiddling) code so the two can be checked
// against each other over every input.
//
// Bits 5 and 3 of F: every model below states explicitly whether they are
// cleared or carried over from the flags before the instruction.
#pragma once

#include <cstdint>

#include "cpu/cpu_harness.h"

namespace cputest::ref {

struct Result8 {
    uint8_t value;
    uint8_t flags;
};

struct Result16 {
    uint16_t value;
    uint8_t flags;
};

inline uint8_t signZero(uint8_t r) { return static_cast<uint8_t>((r & 0x80 ? kS : 0) | (r == 0 ? kZ : 0)); }
inline uint8_t parity(uint8_t r) { return evenParity(r) ? kPV : 0; }
inline int asSigned(uint8_t v) { return v < 0x80 ? v : v - 256; }
inline int asSigned16(uint16_t v) { return v < 0x8000 ? v : v - 65536; }

enum AluOp { Add, Adc, Sub, Sbc, And, Xor, Or, Cp };
inline const char* aluName(int op) {
    static const char* names[] = {"ADD", "ADC", "SUB", "SBC", "AND", "XOR", "OR", "CP"};
    return names[op];
}

// The eight accumulator operations. `value` is the new A (A unchanged for CP).
inline Result8 alu(int op, uint8_t a, uint8_t b, uint8_t flagsIn) {
    int carryIn = flagsIn & kC;
    switch (op) {
        case Add:
        case Adc: {
            int c = op == Adc ? carryIn : 0;
            int sum = a + b + c;
            uint8_t r = static_cast<uint8_t>(sum);
            int signedSum = asSigned(a) + asSigned(b) + c;
            uint8_t f = signZero(r);
            if ((a & 0x0F) + (b & 0x0F) + c > 0x0F) f |= kH;
            if (signedSum < -128 || signedSum > 127) f |= kPV;
            if (sum > 0xFF) f |= kC;
            return {r, f};
        }
        case Sub:
        case Sbc:
        case Cp: {
            int c = op == Sbc ? carryIn : 0;
            int diff = a - b - c;
            uint8_t r = static_cast<uint8_t>(diff);
            int signedDiff = asSigned(a) - asSigned(b) - c;
            uint8_t f = static_cast<uint8_t>(signZero(r) | kN);
            if ((a & 0x0F) - (b & 0x0F) - c < 0) f |= kH;
            if (signedDiff < -128 || signedDiff > 127) f |= kPV;
            if (diff < 0) f |= kC;
            return {op == Cp ? a : r, f};
        }
        case And: {
            uint8_t r = a & b;
            return {r, static_cast<uint8_t>(signZero(r) | kH | parity(r))};
        }
        case Xor: {
            uint8_t r = a ^ b;
            return {r, static_cast<uint8_t>(signZero(r) | parity(r))};
        }
        default: {
            uint8_t r = a | b;
            return {r, static_cast<uint8_t>(signZero(r) | parity(r))};
        }
    }
}

// INC and DEC of an 8-bit operand: C is kept, bits 5 and 3 are cleared.
inline Result8 inc8(uint8_t x, uint8_t flagsIn) {
    uint8_t r = static_cast<uint8_t>(x + 1);
    uint8_t f = static_cast<uint8_t>(signZero(r) | (flagsIn & kC));
    if ((x & 0x0F) == 0x0F) f |= kH;
    if (x == 0x7F) f |= kPV;
    return {r, f};
}
inline Result8 dec8(uint8_t x, uint8_t flagsIn) {
    uint8_t r = static_cast<uint8_t>(x - 1);
    uint8_t f = static_cast<uint8_t>(signZero(r) | kN | (flagsIn & kC));
    if ((x & 0x0F) == 0x00) f |= kH;
    if (x == 0x80) f |= kPV;
    return {r, f};
}

// CB rotates and shifts, in the order of their encoding (bits 5-3 of the opcode).
enum ShiftKind { Rlc, Rrc, Rl, Rr, Sla, Sra, Sll, Srl };
inline const char* shiftName(int kind) {
    static const char* names[] = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
    return names[kind];
}

inline Result8 shift(int kind, uint8_t x, uint8_t flagsIn) {
    int c = flagsIn & kC;
    int bit7 = x >> 7;
    int bit0 = x & 1;
    uint8_t r = 0;
    int carryOut = 0;
    switch (kind) {
        case Rlc: r = static_cast<uint8_t>((x << 1) | bit7); carryOut = bit7; break;
        case Rrc: r = static_cast<uint8_t>((x >> 1) | (bit0 << 7)); carryOut = bit0; break;
        case Rl: r = static_cast<uint8_t>((x << 1) | c); carryOut = bit7; break;
        case Rr: r = static_cast<uint8_t>((x >> 1) | (c << 7)); carryOut = bit0; break;
        case Sla: r = static_cast<uint8_t>(x << 1); carryOut = bit7; break;
        case Sra: r = static_cast<uint8_t>((x >> 1) | (x & 0x80)); carryOut = bit0; break;
        case Sll: r = static_cast<uint8_t>((x << 1) | 1); carryOut = bit7; break;
        default: r = static_cast<uint8_t>(x >> 1); carryOut = bit0; break;
    }
    // SLL reports S, Z and parity of the value before its bit 0 is set.
    uint8_t flagSource = kind == Sll ? static_cast<uint8_t>(x << 1) : r;
    uint8_t f = static_cast<uint8_t>(signZero(flagSource) | parity(flagSource) | carryOut);
    return {r, f};
}

// BIT b: Z from the tested bit, S only for bit 7, H set, P/V and N clear,
// C and bits 5 and 3 kept.
inline uint8_t bitFlags(int b, uint8_t x, uint8_t flagsIn) {
    bool set = (x >> b) & 1;
    uint8_t f = static_cast<uint8_t>(kH | (flagsIn & (kC | kF5 | kF3)));
    if (!set) f |= kZ;
    if (b == 7 && set) f |= kS;
    return f;
}

// The accumulator rotates: S, Z and P/V kept, bits 5 and 3 cleared, H and N cleared.
inline Result8 accumulatorRotate(int kind, uint8_t a, uint8_t flagsIn) {
    Result8 s = shift(kind, a, flagsIn);  // kind is Rlc, Rrc, Rl or Rr
    return {s.value, static_cast<uint8_t>((flagsIn & (kS | kZ | kPV)) | (s.flags & kC))};
}

// Decimal adjust, step by step as this core does it.
inline Result8 daa(uint8_t a, uint8_t flagsIn) {
    bool h = flagsIn & kH;
    bool n = flagsIn & kN;
    bool c = flagsIn & kC;
    int value = a;
    bool newH = false;
    bool newC = false;
    if (!n) {
        if ((a & 0x0F) > 9 || h) {
            value = (value + 6) & 0xFF;
            newH = true;
        }
        if (a > 0x99 || c) {
            value = (value + 0x60) & 0xFF;
            newC = true;
        }
    } else {
        if ((a & 0x0F) > 9 || h) {
            value = (value - 6) & 0xFF;
            newH = true;
            newC = c || a < 6;
        }
        if (a > 0x99 || c) {
            value = (value - 0x60) & 0xFF;
            newC = true;
        }
    }
    uint8_t r = static_cast<uint8_t>(value);
    uint8_t f = static_cast<uint8_t>(signZero(r) | parity(r) | (flagsIn & (kN | kF5 | kF3)));
    if (newH) f |= kH;
    if (newC) f |= kC;
    return {r, f};
}

inline Result8 neg(uint8_t a) {
    uint8_t r = static_cast<uint8_t>(0 - a);
    uint8_t f = static_cast<uint8_t>(signZero(r) | kN);
    if ((a & 0x0F) != 0) f |= kH;
    if (a == 0x80) f |= kPV;
    if (a != 0) f |= kC;
    return {r, f};
}

// ADD HL,rr / ADD IX,rr: only H, N and C change.
inline Result16 add16(uint16_t x, uint16_t y, uint8_t flagsIn) {
    uint32_t sum = uint32_t{x} + y;
    uint8_t f = static_cast<uint8_t>(flagsIn & (kS | kZ | kF5 | kF3 | kPV));
    if ((x & 0x0FFF) + (y & 0x0FFF) > 0x0FFF) f |= kH;
    if (sum > 0xFFFF) f |= kC;
    return {static_cast<uint16_t>(sum), f};
}

// ADC HL,rr and SBC HL,rr: every flag written, bits 5 and 3 cleared.
inline Result16 adc16(uint16_t x, uint16_t y, uint8_t flagsIn) {
    int c = flagsIn & kC;
    uint32_t sum = uint32_t{x} + y + c;
    uint16_t r = static_cast<uint16_t>(sum);
    int signedSum = asSigned16(x) + asSigned16(y) + c;
    uint8_t f = 0;
    if (r & 0x8000) f |= kS;
    if (r == 0) f |= kZ;
    if ((x & 0x0FFF) + (y & 0x0FFF) + c > 0x0FFF) f |= kH;
    if (signedSum < -32768 || signedSum > 32767) f |= kPV;
    if (sum > 0xFFFF) f |= kC;
    return {r, f};
}
inline Result16 sbc16(uint16_t x, uint16_t y, uint8_t flagsIn) {
    int c = flagsIn & kC;
    int diff = int{x} - int{y} - c;
    uint16_t r = static_cast<uint16_t>(diff);
    int signedDiff = asSigned16(x) - asSigned16(y) - c;
    uint8_t f = kN;
    if (r & 0x8000) f |= kS;
    if (r == 0) f |= kZ;
    if (int{x & 0x0FFF} - int{y & 0x0FFF} - c < 0) f |= kH;
    if (signedDiff < -32768 || signedDiff > 32767) f |= kPV;
    if (diff < 0) f |= kC;
    return {r, f};
}

}  // namespace cputest::ref
