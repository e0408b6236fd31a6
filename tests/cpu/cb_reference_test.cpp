// CB rotates, shifts and bit operations, and their DD CB / FD CB forms, over
// every operand value, checked against the models in z80_reference.h.
#include <gtest/gtest.h>

#include "cpu/cpu_harness.h"
#include "cpu/mismatch_report.h"
#include "cpu/z80_reference.h"

namespace cputest {
namespace {

// Each table test builds one instruction with h.code(), loads the operand and flags into h.st or
// h.mem, and calls h.run(), which leaves the registers in h.out. It then compares the operand, F,
// the registers that must not change, the cycle count and the stop address with what the model or
// a bit formula predicts. The CB tests share placeOperand, readOperand and othersKept, which must
// agree on how a field number maps to a register. The last test routes (HL) through recording
// handlers and checks the accesses themselves.
constexpr uint16_t kOperandAddress = 0x9000;

// Puts x into operand field `reg` (0 B .. 5 L, 6 (HL), 7 A) of the input state.
void placeOperand(CpuHarness& h, int reg, uint8_t x) {
    // BC, DE and HL are rewritten on every call because h.st survives between runs; otherwise the
    // operand of an earlier register field would remain in place. Each half has its own value, so
    // a result landing in the wrong register shows up.
    h.st.bc = 0x1122;
    h.st.de = 0x3344;
    h.st.hl = kOperandAddress;
    switch (reg) {
        case 0: h.st.bc = word(x, 0x22); break;
        case 1: h.st.bc = word(0x11, x); break;
        case 2: h.st.de = word(x, 0x44); break;
        case 3: h.st.de = word(0x33, x); break;
        case 4: h.st.hl = word(x, lo(kOperandAddress)); break;
        case 5: h.st.hl = word(hi(kOperandAddress), x); break;
        case 6: h.mem[kOperandAddress] = x; break;
        // A lives in AF, so setAF() has to come before this function; called afterwards, it would
        // overwrite x.
        default: h.regA() = x; break;
    }
}

uint8_t readOperand(const CpuHarness& h, int reg) {
    switch (reg) {
        case 0: return hi(h.out.bc);
        case 1: return lo(h.out.bc);
        case 2: return hi(h.out.de);
        case 3: return lo(h.out.de);
        case 4: return hi(h.out.hl);
        case 5: return lo(h.out.hl);
        // Reads the fixed address rather than h.out.hl, so a changed HL is reported by othersKept
        // instead of moving this read.
        case 6: return h.mem[kOperandAddress];
        default: return h.outA();
    }
}

// Everything but the operand and F must come out as it went in.
bool othersKept(const CpuHarness& h, int reg) {
    // Starts from the input and copies in only the operand's half from the output, which makes
    // that half compare equal whatever it holds. With reg 0, BC going from 0x1122 to 0x2222 is
    // accepted, while 0x2223 fails because C changed. For reg 6 nothing is copied, so HL must
    // still be 0x9000.
    alignas(8) CpuState want = h.st;
    switch (reg) {
        case 0: want.bc = word(hi(h.out.bc), lo(want.bc)); break;
        case 1: want.bc = word(hi(want.bc), lo(h.out.bc)); break;
        case 2: want.de = word(hi(h.out.de), lo(want.de)); break;
        case 3: want.de = word(hi(want.de), lo(h.out.de)); break;
        case 4: want.hl = word(hi(h.out.hl), lo(want.hl)); break;
        case 5: want.hl = word(hi(want.hl), lo(h.out.hl)); break;
        case 7: want.af = word(h.outA(), lo(want.af)); break;
        default: break;
    }
    // F is left out here because the callers compare it with their own expected value.
    return h.out.bc == want.bc && h.out.de == want.de && h.out.hl == want.hl && h.outA() == hi(want.af) &&
           h.out.ix == want.ix && h.out.iy == want.iy && h.out.sp == want.sp;
}

TEST(CbShifts, EveryKindOperandAndValueMatchesModel) {
    CpuHarness h;
    MismatchReport report("CB rotate/shift");
    for (int kind = 0; kind < 8; ++kind) {
        for (int reg = 0; reg < 8; ++reg) {
            // The operation sits in bits 5-3 and the operand in bits 2-0, so kind 4 with reg 1
            // gives CB 21. Placing the code once per pair is enough: run() reads the state back
            // into h.out, so h.st.pc stays at the code base.
            h.code({0xCB, static_cast<uint8_t>((kind << 3) | reg)});
            for (int x = 0; x < 256; ++x) {
                // Carry is clear in 0x28 and 0xFE and set in 0x29 and 0xD7, which matters to the
                // rotates that shift carry in. Across the four values every other flag also starts
                // both set and clear.
                for (uint8_t f : {uint8_t{0x28}, uint8_t{0x29}, uint8_t{0xFE}, uint8_t{0xD7}}) {
                    h.setAF(0x5C, f);
                    placeOperand(h, reg, static_cast<uint8_t>(x));
                    h.run();
                    ref::Result8 want = ref::shift(kind, x, f);
                    uint8_t got = readOperand(h, reg);
                    unsigned wantCycles = reg == 6 ? 15 : 8;
                    // The run ends on the stop bytes right after the instruction, so a result of
                    // 0x0102 shows that exactly two bytes were consumed.
                    report.check(got == want.value && h.outF() == want.flags && othersKept(h, reg) &&
                                     h.cycles == wantCycles && h.result == kCodeBase + 2u,
                                 [&] {
                                     return std::string(ref::shiftName(kind)) + " reg " + std::to_string(reg) +
                                            " x=" + hex(x) + " F=" + flagString(f) + ": want " + hex(want.value) +
                                            " " + flagString(want.flags) + ", got " + hex(got) + " " +
                                            flagString(h.outF()) + " in " + std::to_string(h.cycles) + " cycles";
                                 });
                }
            }
        }
    }
}

TEST(CbBitResSet, EveryBitOperandAndValueMatchesModel) {
    CpuHarness h;
    MismatchReport report("CB BIT/RES/SET");
    for (int group = 1; group <= 3; ++group) {  // 1 BIT, 2 RES, 3 SET
        for (int b = 0; b < 8; ++b) {
            for (int reg = 0; reg < 8; ++reg) {
                // For example, group 2, bit 3 and reg 6 give 0x80 | 0x18 | 0x06 = 0x9E, which is
                // RES 3,(HL).
                h.code({0xCB, static_cast<uint8_t>((group << 6) | (b << 3) | reg)});
                for (int x = 0; x < 256; ++x) {
                    for (uint8_t f : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x29}}) {
                        h.setAF(0x5C, f);
                        placeOperand(h, reg, static_cast<uint8_t>(x));
                        h.run();
                        // Both expectations start as "unchanged": BIT then replaces only the
                        // flags, RES and SET only the value. With b = 3, RES turns 0xFF into 0xF7
                        // and SET turns 0x00 into 0x08.
                        uint8_t wantValue = static_cast<uint8_t>(x);
                        uint8_t wantF = f;
                        if (group == 1) wantF = ref::bitFlags(b, x, f);
                        if (group == 2) wantValue = static_cast<uint8_t>(x & ~(1 << b));
                        if (group == 3) wantValue = static_cast<uint8_t>(x | (1 << b));
                        uint8_t got = readOperand(h, reg);
                        // BIT on (HL) costs 12 rather than 15 because it has no write back to
                        // memory.
                        unsigned wantCycles = reg != 6 ? 8 : group == 1 ? 12 : 15;
                        report.check(got == wantValue && h.outF() == wantF && othersKept(h, reg) &&
                                         h.cycles == wantCycles && h.result == kCodeBase + 2u,
                                     [&] {
                                         static const char* names[] = {"", "BIT", "RES", "SET"};
                                         return std::string(names[group]) + " " + std::to_string(b) + " reg " +
                                                std::to_string(reg) + " x=" + hex(x) + " F=" + flagString(f) +
                                                ": want " + hex(wantValue) + " " + flagString(wantF) + ", got " +
                                                hex(got) + " " + flagString(h.outF()) + " in " +
                                                std::to_string(h.cycles) + " cycles";
                                     });
                    }
                }
            }
        }
    }
}

// DD CB d op and FD CB d op on every value; the displacement sweeps its whole
// signed range so addresses on both sides of the index register are used.
TEST(IndexBitOperations, EveryOperationAndValueMatchesModel) {
    CpuHarness h;
    MismatchReport report("index-bit");
    const uint16_t base = 0x8000;
    for (uint8_t prefix : {uint8_t{0xDD}, uint8_t{0xFD}}) {
        for (int op = 0; op < 256; ++op) {
            // Leaves 31 opcodes. 0x36 is skipped here although plain CB 36 is recognised.
            if ((op & 7) != 6 || op == 0x36) continue;  // only the recognised (IX+d) forms
            int group = op >> 6;
            int sub = (op >> 3) & 7;
            for (int x = 0; x < 256; ++x) {
                // Because 7 is odd, x * 7 takes each byte value once as x runs over 0 to 255, so
                // every opcode meets all displacements. With op 0x06, x = 0 gives d = 0x06 and
                // address 0x8006, while x = 18 gives d = 0x84, or -124, and address 0x7F84.
                uint8_t d = static_cast<uint8_t>(x * 7 + op);
                uint16_t address = static_cast<uint16_t>(base + ref::asSigned(d));
                for (uint8_t f : {uint8_t{0x28}, uint8_t{0xD7}}) {
                    h.code({prefix, 0xCB, d, static_cast<uint8_t>(op)});
                    h.setAF(0x5C, f);
                    h.st.bc = 0x1122;
                    h.st.de = 0x3344;
                    h.st.hl = 0x5566;
                    // The index register not named by the prefix points far from the operand, so
                    // using the wrong one misses the byte under test.
                    h.st.ix = prefix == 0xDD ? base : 0x1357;
                    h.st.iy = prefix == 0xFD ? base : 0x2468;
                    h.mem[address] = static_cast<uint8_t>(x);
                    h.run();
                    uint8_t wantValue = static_cast<uint8_t>(x);
                    uint8_t wantF = f;
                    unsigned wantCycles = 23;
                    if (group == 0) {
                        ref::Result8 r = ref::shift(sub, x, f);
                        wantValue = r.value;
                        wantF = r.flags;
                    } else if (group == 1) {
                        wantF = ref::bitFlags(sub, x, f);
                        wantCycles = 20;
                    } else if (group == 2) {
                        wantValue = static_cast<uint8_t>(x & ~(1 << sub));
                    } else {
                        wantValue = static_cast<uint8_t>(x | (1 << sub));
                    }
                    bool registersKept = h.out.bc == 0x1122 && h.out.de == 0x3344 && h.out.hl == 0x5566 &&
                                         h.outA() == 0x5C && h.out.ix == h.st.ix && h.out.iy == h.st.iy;
                    // The displacement and the final opcode byte both count towards the length, so
                    // the run must stop at 0x0104.
                    report.check(h.mem[address] == wantValue && h.outF() == wantF && registersKept &&
                                     h.cycles == wantCycles && h.result == kCodeBase + 4u,
                                 [&] {
                                     return hex(prefix) + " CB " + hex(d) + " " + hex(op) + " m=" + hex(x) +
                                            " F=" + flagString(f) + ": want " + hex(wantValue) + " " +
                                            flagString(wantF) + ", got " + hex(h.mem[address]) + " " +
                                            flagString(h.outF()) + " in " + std::to_string(h.cycles) +
                                            " cycles, stop " + hex(h.result, 4);
                                 });
                }
            }
        }
    }
}

// On (HL), BIT only reads; the others read once and write the result back
// through the write list, leaving the image alone when a handler takes it.
TEST(CbMemoryOperand, AccessPattern) {
    // RES 3 on 0x81 writes back the same value, since bit 3 is already clear, yet the write must
    // still appear in the log.
    struct Case {
        uint8_t op;
        unsigned cycles;
        std::vector<Access> log;
    } cases[] = {
        {0x5E, 12, {{Access::MemRead, 0x5010, 0x81}}},                                    // BIT 3,(HL)
        {0x9E, 15, {{Access::MemRead, 0x5010, 0x81}, {Access::MemWrite, 0x5010, 0x81}}},  // RES 3,(HL)
        {0xDE, 15, {{Access::MemRead, 0x5010, 0x81}, {Access::MemWrite, 0x5010, 0x89}}},  // SET 3,(HL)
        {0x06, 15, {{Access::MemRead, 0x5010, 0x81}, {Access::MemWrite, 0x5010, 0x03}}},  // RLC (HL)
        {0x36, 15, {{Access::MemRead, 0x5010, 0x81}, {Access::MemWrite, 0x5010, 0x03}}},  // SLL (HL)
    };
    for (const Case& c : cases) {
        // A new harness per case gives an empty log and restores the bus byte that the previous
        // case may have written.
        CpuHarness h;
        h.addMemRead(0x5000, 0x50FF);
        h.addMemWrite(0x5000, 0x50FF);
        // The bus and the image hold different bytes, so 0x81 in the log can only have come
        // through the handler.
        h.bus[0x5010] = 0x81;
        h.mem[0x5010] = 0x42;
        h.code({0xCB, c.op});
        h.st.hl = 0x5010;
        h.run();
        // Comparing whole vectors checks the order and number of accesses as well as their
        // addresses and values.
        EXPECT_EQ(h.log, c.log) << hex(c.op);
        EXPECT_EQ(h.cycles, c.cycles) << hex(c.op);
        EXPECT_EQ(h.mem[0x5010], 0x42) << hex(c.op);
    }
}

}  // namespace
}  // namespace cputest
