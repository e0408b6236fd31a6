// The 8- and 16-bit arithmetic of the core checked over every input (or a broad
// fixed-seed sample for 16-bit pairs) against the plain models in z80_reference.h.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "cpu/cpu_harness.h"
#include "cpu/mismatch_report.h"
#include "cpu/z80_reference.h"

namespace cputest {
namespace {

// Flag states put in before each case: bits 5 and 3 set, so a core that leaves
// them alone where it should clear them is caught, and everything else varied.
constexpr uint8_t kPresets[] = {0x00, 0x28, 0xFF, 0xD7};

// Builds the text for a failed case. The actual A, F and stop address are read out of the harness,
// so it must be called before the next run overwrites them.
std::string aluCase(int op, uint8_t a, uint8_t b, uint8_t f, const ref::Result8& want, const CpuHarness& h) {
    return std::string(ref::aluName(op)) + " A=" + hex(a) + " s=" + hex(b) + " F=" + flagString(f) +
           ": want A=" + hex(want.value) + " " + flagString(want.flags) + ", got A=" + hex(h.outA()) + " " +
           flagString(h.outF()) + " stop " + hex(h.result, 4);
}

// The parameter is the operation number. It goes into bits 3-5 of the opcode and also selects the
// operation in ref::alu, so one body serves all eight: 2 gives 0x80 | 0x10 = 0x90, which is SUB B.
class AluOperation : public ::testing::TestWithParam<int> {};

// ADD/ADC/SUB/SBC/AND/XOR/OR/CP A,B over every A, B and carry.
TEST_P(AluOperation, RegisterFormMatchesModelForAllOperands) {
    const int op = GetParam();
    CpuHarness h;
    h.code({static_cast<uint8_t>(0x80 | (op << 3) | 0)});  // op A,B
    MismatchReport report(std::string(ref::aluName(op)) + " A,B");
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // The two flag bytes differ only in bit 0, the carry that ADC and SBC take as an
            // input. Bits 5 and 3 are set in both, so an operation that fails to clear them shows.
            // That makes 256 * 256 * 2 = 131072 cases for each operation.
            for (uint8_t f : {uint8_t{0x28}, uint8_t{0x29}}) {
                h.setAF(a, f);
                // The operand sits in the high half, B. C holds a fixed 0x5A, so a core that reads
                // the wrong half disagrees with the model for nearly all operands.
                h.st.bc = word(b, 0x5A);
                h.st.pc = kCodeBase;
                h.run();
                ref::Result8 want = ref::alu(op, a, b, f);
                // B must come through unchanged, and the run must stop exactly one byte on, which
                // catches a core that decodes the instruction with the wrong length.
                report.check(h.outA() == want.value && h.outF() == want.flags && hi(h.out.bc) == b &&
                                 h.result == kCodeBase + 1u,
                             [&] { return aluCase(op, a, b, f, want, h); });
            }
        }
    }
}

// The other operand sources: A itself, C/D/E/H/L, an immediate, (HL).
TEST_P(AluOperation, EveryOperandSourceGivesTheSameResult) {
    const int op = GetParam();
    CpuHarness h;
    MismatchReport report(std::string(ref::aluName(op)) + " operand sources");
    const uint8_t samples[] = {0x00, 0x01, 0x0F, 0x10, 0x7F, 0x80, 0x81, 0x99, 0xF0, 0xFF, 0x3C, 0xA5};
    // Sources 0-7 are the operand field of the opcode in its own order: B, C, D, E, H, L, (HL), A.
    // Source 8 lies outside that field and stands for the separate immediate opcode.
    for (int source = 0; source <= 8; ++source) {  // 0-7 register field, 8 immediate
        for (int a = 0; a < 256; ++a) {
            for (uint8_t b : samples) {
                for (uint8_t f : kPresets) {
                    h.setAF(a, f);
                    // Each case starts from the same register pairs, so an operand left by the
                    // previous one cannot pass for the one under test. HL in particular must be
                    // back at 0x8000 after sources 4 and 5, because source 6 reads its operand
                    // from there.
                    h.st.bc = 0x1111;
                    h.st.de = 0x2222;
                    h.st.hl = 0x8000;
                    uint8_t operand = b;
                    uint16_t length = 1;
                    switch (source) {
                        case 0: h.st.bc = word(b, 0x11); break;
                        case 1: h.st.bc = word(0x11, b); break;
                        case 2: h.st.de = word(b, 0x22); break;
                        case 3: h.st.de = word(0x22, b); break;
                        case 4: h.st.hl = word(b, 0x00); break;
                        case 5: h.st.hl = word(0x80, b); break;
                        case 6: h.mem[0x8000] = b; break;
                        // A is its own operand here, so the sample b plays no part and the model
                        // has to be given a twice: SUB A with A=0x3C must give 0x00.
                        case 7: operand = static_cast<uint8_t>(a); break;
                        default: length = 2; break;
                    }
                    // The immediate is part of the program, so the code has to be written again
                    // for each b. The opcodes are 0xC6 plus the operation in bits 3-5: operation 7
                    // gives 0xFE, CP n.
                    if (source == 8) {
                        h.code({static_cast<uint8_t>(0xC6 | (op << 3)), b});
                    } else {
                        h.code({static_cast<uint8_t>(0x80 | (op << 3) | source)});
                    }
                    h.run();
                    // The model sees only the operand value, not where it came from, so all nine
                    // sources are held to the same answer.
                    ref::Result8 want = ref::alu(op, a, operand, f);
                    report.check(h.outA() == want.value && h.outF() == want.flags && h.result == uint32_t{kCodeBase} + length,
                                 [&] { return "source " + std::to_string(source) + " " + aluCase(op, a, operand, f, want, h); });
                }
            }
        }
    }
}

// Range(0, 8) leaves out its end, giving operations 0 to 7. The name function's results become
// part of the test names, so gtest needs them to be distinct and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(AllEight, AluOperation, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(ref::aluName(info.param)); });

// INC r / DEC r for all seven registers and (HL), every value, C and bits 5/3 varied.
TEST(IncDec8, EveryRegisterAndValueMatchesModel) {
    CpuHarness h;
    MismatchReport report("INC/DEC r");
    for (int reg = 0; reg < 8; ++reg) {
        for (int isDec = 0; isDec < 2; ++isDec) {
            // Bits 3-5 select the register and bit 0 selects DEC: register 6 with isDec 1 gives
            // 0x04 | 0x01 | 0x30 = 0x35, DEC (HL).
            h.code({static_cast<uint8_t>(0x04 | isDec | (reg << 3))});
            for (int x = 0; x < 256; ++x) {
                for (uint8_t f : kPresets) {
                    h.setAF(0x33, f);
                    h.st.bc = 0x1234;
                    h.st.de = 0x5678;
                    h.st.hl = 0x9000;
                    uint8_t* target = nullptr;
                    // The value is put in through a byte pointer so that one assignment serves all
                    // eight targets. The + 1 reaches the high register of a pair, which relies on
                    // the host storing 16-bit words low byte first.
                    switch (reg) {
                        case 0: target = reinterpret_cast<uint8_t*>(&h.st.bc) + 1; break;
                        case 1: target = reinterpret_cast<uint8_t*>(&h.st.bc); break;
                        case 2: target = reinterpret_cast<uint8_t*>(&h.st.de) + 1; break;
                        case 3: target = reinterpret_cast<uint8_t*>(&h.st.de); break;
                        case 4: target = reinterpret_cast<uint8_t*>(&h.st.hl) + 1; break;
                        case 5: target = reinterpret_cast<uint8_t*>(&h.st.hl); break;
                        case 6: target = &h.mem[0x9000]; break;
                        default: target = &h.regA(); break;
                    }
                    *target = static_cast<uint8_t>(x);
                    // This copy must come after the target has been written, since it is the
                    // baseline for the registers that may not change. For INC C with x=0x7F it
                    // holds BC=0x127F, not 0x1234.
                    alignas(8) CpuState before = h.st;
                    h.run();
                    ref::Result8 want = isDec ? ref::dec8(x, f) : ref::inc8(x, f);
                    uint8_t got = 0;
                    // Register results come from the output state, while the (HL) result is read
                    // from memory, where the instruction left it.
                    switch (reg) {
                        case 0: got = hi(h.out.bc); break;
                        case 1: got = lo(h.out.bc); break;
                        case 2: got = hi(h.out.de); break;
                        case 3: got = lo(h.out.de); break;
                        case 4: got = hi(h.out.hl); break;
                        case 5: got = lo(h.out.hl); break;
                        case 6: got = h.mem[0x9000]; break;
                        default: got = h.outA(); break;
                    }
                    // Only the target and F may change.
                    alignas(8) CpuState expect = before;
                    // The target's half is filled with the value actually produced, not the wanted
                    // one. The comparison below then judges only the untouched registers, and a
                    // wrong result is reported through got and want. The (HL) form changes no
                    // register pair, so it needs no entry.
                    switch (reg) {
                        case 0: expect.bc = word(got, lo(before.bc)); break;
                        case 1: expect.bc = word(hi(before.bc), got); break;
                        case 2: expect.de = word(got, lo(before.de)); break;
                        case 3: expect.de = word(hi(before.de), got); break;
                        case 4: expect.hl = word(got, lo(before.hl)); break;
                        case 5: expect.hl = word(hi(before.hl), got); break;
                        default: break;
                    }
                    // A is compared through the high half of AF only, because F is allowed to
                    // change. For register 7 A is itself the target and is left out.
                    bool othersKept = h.out.bc == expect.bc && h.out.de == expect.de && h.out.hl == expect.hl &&
                                      (reg == 7 || hi(h.out.af) == hi(before.af));
                    report.check(got == want.value && h.outF() == want.flags && othersKept && h.result == kCodeBase + 1u, [&] {
                        return std::string(isDec ? "DEC" : "INC") + " reg " + std::to_string(reg) + " x=" + hex(x) +
                               " F=" + flagString(f) + ": want " + hex(want.value) + " " + flagString(want.flags) +
                               ", got " + hex(got) + " " + flagString(h.outF());
                    });
                }
            }
        }
    }
}

// The opcodes are 0x07 with the kind in bits 3-4, and the same kind selects the model. RLCA and
// RRCA ignore the old carry while RLA and RRA shift it in: A=0x80 becomes 0x01 under RLCA, but
// under RLA it becomes 0x00 or 0x01 depending on carry.
TEST(AccumulatorRotates, RlcaRrcaRlaRraMatchModel) {
    CpuHarness h;
    MismatchReport report("accumulator rotates");
    const uint8_t opcodes[] = {0x07, 0x0F, 0x17, 0x1F};  // RLCA RRCA RLA RRA
    for (int kind = 0; kind < 4; ++kind) {
        h.code({opcodes[kind]});
        for (int a = 0; a < 256; ++a) {
            // Carry is tried clear and set, first with all other flags clear and then with all of
            // them set. That shows both what the rotate must clear and what it must keep. 0x28
            // adds bits 5 and 3 on their own.
            for (uint8_t f : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0xFE}, uint8_t{0xFF}, uint8_t{0x28}}) {
                h.setAF(a, f);
                h.run();
                ref::Result8 want = ref::accumulatorRotate(kind, a, f);
                report.check(h.outA() == want.value && h.outF() == want.flags, [&] {
                    return std::string(ref::shiftName(kind)) + "A A=" + hex(a) + " F=" + flagString(f) + ": want " +
                           hex(want.value) + " " + flagString(want.flags) + ", got " + hex(h.outA()) + " " +
                           flagString(h.outF());
                });
            }
        }
    }
}

TEST(DecimalAdjust, EveryAccumulatorAndFlagCombinationMatchesModel) {
    CpuHarness h;
    h.code({0x27});
    MismatchReport report("DAA");
    for (int a = 0; a < 256; ++a) {
        // The 32 values of bits cover H, N, C and flag bits 5 and 3. S, Z and P/V are results of
        // DAA, so they are not enumerated: odd A starts with S and P/V set and even A with Z set,
        // which exposes a core that leaves old values in place.
        for (int bits = 0; bits < 32; ++bits) {
            // H, N, C, and bits 5 and 3 (which DAA leaves as they were) in every combination.
            uint8_t f = static_cast<uint8_t>((bits & 1 ? kH : 0) | (bits & 2 ? kN : 0) | (bits & 4 ? kC : 0) |
                                             (bits & 8 ? kF5 : 0) | (bits & 16 ? kF3 : 0) | (a & 1 ? kS | kPV : kZ));
            h.setAF(a, f);
            h.run();
            ref::Result8 want = ref::daa(a, f);
            report.check(h.outA() == want.value && h.outF() == want.flags, [&] {
                return "A=" + hex(a) + " F=" + flagString(f) + ": want " + hex(want.value) + " " +
                       flagString(want.flags) + ", got " + hex(h.outA()) + " " + flagString(h.outF());
            });
        }
    }
}

// The worked examples, as a second opinion on the model itself.
TEST(DecimalAdjust, KnownAdjustments) {
    // Inputs are A and F as an earlier addition or subtraction would leave them. 0x9A has a low
    // digit above 9 and is above 0x99, so 0x66 is added: 0x100, stored as 0x00 with carry. 0x66
    // with N and C set takes the subtract path: minus 0x60 is 0x06, whose two set bits make parity
    // even and so set P/V.
    struct Case {
        uint8_t a, f, wantA, wantF;
    } cases[] = {
        {0x3C, 0x00, 0x42, kH | kPV},             // 0x15 + 0x27
        {0x41, kH, 0x47, kH | kPV},               // 0x19 + 0x28
        {0x9A, 0x00, 0x00, kZ | kH | kPV | kC},   // rolls over to 00 with carry
        {0x03, kH | kN, 0xFD, kS | kH | kN | kC},  // borrow out of the low digit
        {0x00, kC, 0x60, kC | kPV},
        {0x66, kN | kC | kF5, 0x06, kN | kC | kF5 | kPV},
    };
    CpuHarness h;
    h.code({0x27});
    for (const Case& c : cases) {
        h.setAF(c.a, c.f);
        h.run();
        EXPECT_EQ(h.outA(), c.wantA) << "A=" << hex(c.a) << " F=" << flagString(c.f);
        // Flags are compared as strings so that a failure shows flag letters instead of a bare
        // number.
        EXPECT_EQ(flagString(h.outF()), flagString(c.wantF)) << "A=" << hex(c.a) << " F=" << flagString(c.f);
        EXPECT_EQ(h.cycles, 4u);
    }
}

// NEG computes 0 - A, so the incoming flags must not matter: the model is not even given them, and
// the presets prove it. The edge values are 0x00, the only one that leaves carry clear, and 0x80,
// which negates to itself and sets overflow.
TEST(Negate, EveryValueMatchesModel) {
    CpuHarness h;
    h.code({0xED, 0x44});
    MismatchReport report("NEG");
    for (int a = 0; a < 256; ++a) {
        for (uint8_t f : kPresets) {
            h.setAF(a, f);
            h.run();
            ref::Result8 want = ref::neg(a);
            // The cycle count is 8 because the ED prefix is a second opcode fetch on top of the
            // usual 4.
            report.check(h.outA() == want.value && h.outF() == want.flags && h.cycles == 8, [&] {
                return "A=" + hex(a) + " F=" + flagString(f) + ": want " + hex(want.value) + " " +
                       flagString(want.flags) + ", got " + hex(h.outA()) + " " + flagString(h.outF());
            });
        }
    }
}

// CPL, SCF, CCF touch only their own flags and never bits 5 and 3.
TEST(FlagInstructions, CplScfCcfChangeOnlyTheirFlags) {
    CpuHarness h;
    MismatchReport report("CPL/SCF/CCF");
    // A takes 52 values in steps of 5, since only CPL changes it, while F runs through all 256
    // values because keeping the other flags is the point here.
    for (int a = 0; a < 256; a += 5) {
        for (int f = 0; f < 256; ++f) {
            // The table is rebuilt for each A and F because the expected values are computed from
            // them. CCF moves the old carry into H as it inverts it: F=0x01 must become H alone,
            // and F=0x00 must become C alone.
            struct {
                uint8_t opcode;
                uint8_t wantA;
                uint8_t wantF;
            } cases[] = {
                {0x2F, static_cast<uint8_t>(~a), static_cast<uint8_t>(f | kH | kN)},
                {0x37, static_cast<uint8_t>(a), static_cast<uint8_t>((f & ~(kH | kN)) | kC)},
                {0x3F, static_cast<uint8_t>(a),
                 static_cast<uint8_t>((f & ~(kH | kN | kC)) | (f & kC ? kH : kC))},
            };
            for (const auto& c : cases) {
                h.code({c.opcode});
                h.setAF(a, f);
                h.run();
                report.check(h.outA() == c.wantA && h.outF() == c.wantF, [&] {
                    return "opcode " + hex(c.opcode) + " A=" + hex(a) + " F=" + flagString(f) + ": got " +
                           hex(h.outA()) + " " + flagString(h.outF());
                });
            }
        }
    }
}

// 16-bit operand pairs: the edges of every carry and overflow boundary, then a
// fixed-seed pseudo-random sweep.
std::vector<std::pair<uint16_t, uint16_t>> wordPairs(size_t randomCount) {
    // The values sit on both sides of the places where a flag flips: 0x0FFF/0x1000 for the half
    // carry out of bit 11, 0x7FFF/0x8000 for signed overflow, and 0xFFFF/0x0000 for carry.
    const uint16_t edges[] = {0x0000, 0x0001, 0x07FF, 0x0800, 0x0FFF, 0x1000, 0x7FFE, 0x7FFF,
                              0x8000, 0x8001, 0xF000, 0xFFFE, 0xFFFF, 0x5555, 0xAAAA, 0x0F0F};
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    // All 256 ordered pairs are taken, so each value appears on both sides. This matters for
    // subtraction, where x - y and y - x set different flags.
    for (uint16_t x : edges)
        for (uint16_t y : edges) pairs.emplace_back(x, y);
    // The constant seed makes a run repeatable, so a reported pair turns up again when the test is
    // rerun.
    std::mt19937 rng(0x4B454C56);
    for (size_t i = 0; i < randomCount; ++i) pairs.emplace_back(static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng()));
    return pairs;
}

// ADD exists for HL, IX and IY and is checked with one model, ref::add16. ADC and SBC exist only
// for HL and have models of their own.
enum class Wide { AddHl, AdcHl, SbcHl, AddIx, AddIy };

// The name heads the mismatch report and also becomes the suffix of the gtest name, so it must be
// unique and free of spaces and punctuation other than the underscore.
struct WideCase {
    Wide kind;
    const char* name;
};

// Found by gtest through argument-dependent lookup, so it must stay in the same namespace as
// WideCase. Without it gtest would print the parameter as raw bytes.
void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

class WideArithmetic : public ::testing::TestWithParam<WideCase> {};

// For each pair, the operand register rotates through BC, DE, SP (and the
// target's own register, with both operands equal).
TEST_P(WideArithmetic, MatchesModelOverBroadSample) {
    const WideCase wc = GetParam();
    CpuHarness h;
    MismatchReport report(wc.name);
    const auto pairs = wordPairs(100000);
    size_t index = 0;
    for (const auto& pair : pairs) {
        // Plain names, not a structured binding: the lambda below captures them.
        const uint16_t x = pair.first;
        uint16_t y = pair.second;
        // The number is also the register-pair field of the opcode, so its order cannot be changed
        // freely. Each pair is tried with one operand register only, and the long list spreads the
        // pairs over all four.
        int operand = static_cast<int>(index++ % 4);  // 0 BC, 1 DE, 2 self, 3 SP
        // The target register can hold only one value, so when it is added to itself the model
        // must be given x twice; the pair's own y would never reach the core.
        if (operand == 2) y = x;
        for (uint8_t f : {uint8_t{0x28}, uint8_t{0xD7}}) {
            // Registers that are not the operand get distinct filler values, so a core that picks
            // the wrong pair computes a visibly wrong sum. A is fixed at 0x77 to show that wide
            // arithmetic leaves it alone.
            h.setAF(0x77, f);
            h.st.bc = operand == 0 ? y : 0x0102;
            h.st.de = operand == 1 ? y : 0x0304;
            h.st.sp = operand == 3 ? y : 0x0506;
            h.st.hl = 0x0708;
            h.st.ix = 0x090A;
            h.st.iy = 0x0B0C;
            // Moves the operand number into bits 4-5: SP gives 0x30, and 0x09 | 0x30 = 0x39 is ADD
            // HL,SP. After a DD or FD prefix, field 2 means IX or IY instead of HL, so DD 29 is
            // ADD IX,IX.
            uint8_t rowSelect = static_cast<uint8_t>(operand << 4);
            ref::Result16 want{};
            uint16_t got = 0;
            // The target is loaded here, after the fillers above, because x has to replace the
            // filler in whichever of HL, IX or IY is being tested.
            switch (wc.kind) {
                case Wide::AddHl:
                    h.st.hl = x;
                    h.code({static_cast<uint8_t>(0x09 | rowSelect)});
                    h.run();
                    want = ref::add16(x, y, f);
                    got = h.out.hl;
                    break;
                case Wide::AdcHl:
                    h.st.hl = x;
                    h.code({0xED, static_cast<uint8_t>(0x4A | rowSelect)});
                    h.run();
                    want = ref::adc16(x, y, f);
                    got = h.out.hl;
                    break;
                case Wide::SbcHl:
                    h.st.hl = x;
                    h.code({0xED, static_cast<uint8_t>(0x42 | rowSelect)});
                    h.run();
                    want = ref::sbc16(x, y, f);
                    got = h.out.hl;
                    break;
                case Wide::AddIx:
                    h.st.ix = x;
                    h.code({0xDD, static_cast<uint8_t>(0x09 | rowSelect)});
                    h.run();
                    want = ref::add16(x, y, f);
                    got = h.out.ix;
                    break;
                case Wide::AddIy:
                    h.st.iy = x;
                    h.code({0xFD, static_cast<uint8_t>(0x09 | rowSelect)});
                    h.run();
                    want = ref::add16(x, y, f);
                    got = h.out.iy;
                    break;
            }
            // Only ADD HL,rr is a single byte; the other four carry an ED, DD or FD prefix.
            uint16_t wantLength = wc.kind == Wide::AddHl ? 1 : 2;
            report.check(got == want.value && h.outF() == want.flags && h.outA() == 0x77 &&
                             h.result == uint32_t{kCodeBase} + wantLength,
                         [&] {
                             return "x=" + hex(x, 4) + " y=" + hex(y, 4) + " operand " + std::to_string(operand) +
                                    " F=" + flagString(f) + ": want " + hex(want.value, 4) + " " +
                                    flagString(want.flags) + ", got " + hex(got, 4) + " " + flagString(h.outF()) +
                                    " stop " + hex(h.result, 4);
                         });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllForms, WideArithmetic,
                         ::testing::Values(WideCase{Wide::AddHl, "ADD_HL"}, WideCase{Wide::AdcHl, "ADC_HL"},
                                           WideCase{Wide::SbcHl, "SBC_HL"}, WideCase{Wide::AddIx, "ADD_IX"},
                                           WideCase{Wide::AddIy, "ADD_IY"}),
                         [](const ::testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cputest
