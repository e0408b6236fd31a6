// DD/FD instructions, run once with IX after DD and once with IY after FD.
#include <gtest/gtest.h>

#include "cpu/cpu_harness.h"
#include "cpu/mismatch_report.h"
#include "cpu/z80_reference.h"

namespace cputest {
namespace {

// Checks prefixed index instructions by running short byte sequences on the harness and comparing
// the outcome with fixed results or with the ref model. A test puts p() before the opcode, seeds
// h.st and memory, calls run(), then reads h.out, h.mem, h.log and h.cycles. The index pair is
// reached through a member pointer in the parameter, so one test body serves both prefixes.
// Accesses in listed address ranges go through h.bus and into h.log, while other data lives in
// h.mem.
struct IndexForm {
    uint8_t prefix;
    uint16_t CpuState::*reg;
    // The opposite index register. Some tests seed it with a different value, so an instruction
    // that picked the wrong pair would give a visibly different result or address.
    uint16_t CpuState::*other;
    const char* name;
};

void PrintTo(const IndexForm& form, std::ostream* os) { *os << form.name; }

class IndexRegister : public ::testing::TestWithParam<IndexForm> {
protected:
    uint8_t p() const { return GetParam().prefix; }
    uint16_t& index(CpuState& s) const { return s.*GetParam().reg; }
    uint16_t index(const CpuState& s) const { return s.*GetParam().reg; }
    uint16_t& other(CpuState& s) const { return s.*GetParam().other; }
};

// The displacement byte counts from -128 to 127 and the sum is cut to 16 bits: 0x1000 with 0x80
// gives 0x1000 - 128 = 0x0F80, and 0xFFF0 + 0x20 = 0x10010 gives 0x0010.
TEST_P(IndexRegister, DisplacementIsSignedAndWraps) {
    struct Case {
        uint16_t base;
        uint8_t d;
        uint16_t address;
    } cases[] = {{0x1000, 0x80, 0x0F80}, {0xFFF0, 0x20, 0x0010}, {0x0010, 0xF0, 0x0000}, {0x2000, 0x7F, 0x207F}};
    for (const Case& c : cases) {
        CpuHarness h;
        h.addMemRead(0x0000, 0xFFFE);
        h.code({p(), 0x7E, c.d});  // LD A,(IX+d)
        index(h.st) = c.base;
        h.bus[c.address] = 0x5A;
        h.run();
        EXPECT_EQ(h.outA(), 0x5A) << hex(c.base, 4) << "+" << hex(c.d);
        ASSERT_EQ(h.log.size(), 1u);
        EXPECT_EQ(h.log[0].address, c.address);
        EXPECT_EQ(h.cycles, 19u);
    }
}

// H and L stay the real registers when the other operand is (IX+d). The loads replace 0x1234 with
// 0xABCD, and the stores that follow must write those new bytes: AB at 0x8003 and, with d = 0xFF
// meaning -1, CD at 0x7FFF.
TEST_P(IndexRegister, LoadsThroughIndexedMemoryUseTheRealHAndL) {
    CpuHarness h;
    // LD H,(IX+1); LD L,(IX+2); LD (IX+3),H; LD (IX-1),L; LD (IX+4),n
    h.code({p(), 0x66, 0x01, p(), 0x6E, 0x02, p(), 0x74, 0x03, p(), 0x75, 0xFF, p(), 0x36, 0x04, 0x9D});
    index(h.st) = 0x8000;
    other(h.st) = 0x4444;
    h.st.hl = 0x1234;
    h.poke(0x8001, {0xAB, 0xCD});
    h.run();
    EXPECT_EQ(h.out.hl, 0xABCD);
    EXPECT_EQ(h.mem[0x8003], 0xAB);
    EXPECT_EQ(h.mem[0x7FFF], 0xCD);
    EXPECT_EQ(h.mem[0x8004], 0x9D);
    EXPECT_EQ(index(h.out), 0x8000);
    EXPECT_EQ(h.out.*GetParam().other, 0x4444);
    EXPECT_EQ(h.cycles, 5u * 19u);
}

TEST_P(IndexRegister, EveryRegisterToAndFromIndexedMemory) {
    CpuHarness h;
    for (int reg : {0, 1, 2, 3, 7}) {  // B C D E A (H and L above)
        // The register code sits in the low three bits of the store and in bits 3 to 5 of the
        // load: E, code 3, gives 0x73 and 0x5E. The store comes first, so it still sees the seeded
        // register.
        h.code({p(), static_cast<uint8_t>(0x70 | reg), 0x05, p(), static_cast<uint8_t>(0x46 | (reg << 3)), 0x06});
        index(h.st) = 0x9000;
        h.st.bc = 0x1122;
        h.st.de = 0x3344;
        h.setAF(0x77, 0x00);
        h.mem[0x9006] = 0xE1;
        h.run();
        const uint8_t stored[] = {0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0x77};
        EXPECT_EQ(h.mem[0x9005], stored[reg]) << reg;
        const uint8_t loaded[] = {hi(h.out.bc), lo(h.out.bc), hi(h.out.de), lo(h.out.de), 0, 0, 0, h.outA()};
        EXPECT_EQ(loaded[reg], 0xE1) << reg;
    }
}

// Here H and L do become the halves of the index pair: 0x60 copies B = 0x55 into the high half,
// turning 0x1234 into 0x5534, and 0x65 copies low to high for 0x3434. Codes 0x66 and 0x6E are
// absent because they address memory.
TEST_P(IndexRegister, HalfRegisterLoads) {
    struct Case {
        uint8_t op;
        uint16_t wantIndex;
        uint16_t wantBc, wantDe, wantAf;
    } cases[] = {
        // index = 0x1234, HL = 0xABCD, BC = 0x5566, DE = 0x7788, A = 0x99
        {0x60, 0x5534, 0x5566, 0x7788, 0x9900}, {0x61, 0x6634, 0x5566, 0x7788, 0x9900},
        {0x62, 0x7734, 0x5566, 0x7788, 0x9900}, {0x63, 0x8834, 0x5566, 0x7788, 0x9900},
        {0x64, 0x1234, 0x5566, 0x7788, 0x9900}, {0x65, 0x3434, 0x5566, 0x7788, 0x9900},
        {0x67, 0x9934, 0x5566, 0x7788, 0x9900}, {0x68, 0x1255, 0x5566, 0x7788, 0x9900},
        {0x69, 0x1266, 0x5566, 0x7788, 0x9900}, {0x6A, 0x1277, 0x5566, 0x7788, 0x9900},
        {0x6B, 0x1288, 0x5566, 0x7788, 0x9900}, {0x6C, 0x1212, 0x5566, 0x7788, 0x9900},
        {0x6D, 0x1234, 0x5566, 0x7788, 0x9900}, {0x6F, 0x1299, 0x5566, 0x7788, 0x9900},
        {0x44, 0x1234, 0x1266, 0x7788, 0x9900}, {0x4D, 0x1234, 0x5534, 0x7788, 0x9900},
        {0x54, 0x1234, 0x5566, 0x1288, 0x9900}, {0x5D, 0x1234, 0x5566, 0x7734, 0x9900},
        {0x7C, 0x1234, 0x5566, 0x7788, 0x1200}, {0x7D, 0x1234, 0x5566, 0x7788, 0x3400},
        {0x45, 0x1234, 0x3466, 0x7788, 0x9900}, {0x4C, 0x1234, 0x5512, 0x7788, 0x9900},
        {0x55, 0x1234, 0x5566, 0x3488, 0x9900}, {0x5C, 0x1234, 0x5566, 0x7712, 0x9900},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.code({p(), c.op});
        index(h.st) = 0x1234;
        h.st.hl = 0xABCD;
        h.st.bc = 0x5566;
        h.st.de = 0x7788;
        h.st.af = 0x9900;
        h.run();
        EXPECT_EQ(index(h.out), c.wantIndex) << hex(c.op);
        EXPECT_EQ(h.out.bc, c.wantBc) << hex(c.op);
        EXPECT_EQ(h.out.de, c.wantDe) << hex(c.op);
        EXPECT_EQ(h.out.af, c.wantAf) << hex(c.op);
        EXPECT_EQ(h.out.hl, 0xABCD) << hex(c.op);
        EXPECT_EQ(h.cycles, 9u) << hex(c.op);
    }
    // LD IXH,n and LD IXL,n
    CpuHarness h;
    h.code({p(), 0x26, 0xC1, p(), 0x2E, 0xC2});
    h.st.hl = 0xABCD;
    h.run();
    EXPECT_EQ(index(h.out), 0xC1C2);
    EXPECT_EQ(h.out.hl, 0xABCD);
}

TEST_P(IndexRegister, IncDecOfHalvesAndIndexedMemoryMatchModel) {
    CpuHarness h;
    MismatchReport report(std::string(GetParam().name) + " INC/DEC 8-bit");
    for (int target = 0; target < 3; ++target) {  // high half, low half, (IX+d)
        for (int isDec = 0; isDec < 2; ++isDec) {
            const uint8_t ops[3] = {0x24, 0x2C, 0x34};
            uint8_t op = static_cast<uint8_t>(ops[target] + isDec);
            if (target == 2) {
                h.code({p(), op, 0xFE});
            } else {
                h.code({p(), op});
            }
            for (int x = 0; x < 256; ++x) {
                // The two flag bytes are complements, so each flag enters once set and once clear.
                // This tells a flag that is kept, such as carry, from one that is recomputed.
                for (uint8_t f : {uint8_t{0x28}, uint8_t{0xD7}}) {
                    h.setAF(0x42, f);
                    h.st.hl = 0x2222;
                    // For memory the displacement 0xFE is -2, so 0x6002 leads to 0x6000, where x
                    // is stored below. In the register cases 0x5B fills the half that must not
                    // change.
                    index(h.st) = target == 0 ? word(x, 0x5B) : target == 1 ? word(0x5B, x) : 0x6002;
                    h.mem[0x6000] = static_cast<uint8_t>(x);
                    h.run();
                    ref::Result8 want = isDec ? ref::dec8(x, f) : ref::inc8(x, f);
                    uint8_t got = target == 0 ? hi(index(h.out)) : target == 1 ? lo(index(h.out)) : h.mem[0x6000];
                    // Memory targets have no neighbouring half to watch, so the constant makes
                    // that part of the check hold by itself.
                    uint8_t untouched = target == 0 ? lo(index(h.out)) : target == 1 ? hi(index(h.out)) : 0x5B;
                    unsigned wantCycles = target == 2 ? 23 : 9;
                    report.check(got == want.value && h.outF() == want.flags && untouched == 0x5B &&
                                     h.out.hl == 0x2222 && h.cycles == wantCycles,
                                 [&] {
                                     return hex(op) + " x=" + hex(x) + " F=" + flagString(f) + ": want " +
                                            hex(want.value) + " " + flagString(want.flags) + ", got " + hex(got) +
                                            " " + flagString(h.outF());
                                 });
                }
            }
        }
    }
}

TEST_P(IndexRegister, AluWithHalvesAndIndexedMemoryMatchesModel) {
    CpuHarness h;
    MismatchReport report(std::string(GetParam().name) + " ALU operands");
    const uint8_t samples[] = {0x00, 0x01, 0x0F, 0x10, 0x7F, 0x80, 0x81, 0xFF, 0x5A};
    for (int op = 0; op < 8; ++op) {
        for (int source = 0; source < 3; ++source) {  // high half, low half, (IX+d)
            // Opcodes rise by 8 per operation and by 1 per source: op 2 with source 1 is 0x84 + 16
            // + 1 = 0x95, SUB with the low half.
            uint8_t opcode = static_cast<uint8_t>(0x84 + op * 8 + source);
            if (source == 2) {
                h.code({p(), opcode, 0x81});
            } else {
                h.code({p(), opcode});
            }
            for (int a = 0; a < 256; ++a) {
                for (uint8_t b : samples) {
                    // The values differ in carry alone, which matters to ADC and SBC. Both have
                    // bits 5 and 3 set, so stale copies of them can be noticed.
                    for (uint8_t f : {uint8_t{0x28}, uint8_t{0x29}}) {
                        h.setAF(a, f);
                        h.st.hl = word(0xEE, 0xEE);  // would give a different result if taken for IXH/IXL
                        index(h.st) = source == 0 ? word(b, 0x3C) : source == 1 ? word(0x3C, b) : 0x7000;
                        h.mem[0x6F81] = b;
                        h.run();
                        ref::Result8 want = ref::alu(op, a, b, f);
                        report.check(h.outA() == want.value && h.outF() == want.flags &&
                                         h.cycles == (source == 2 ? 19u : 9u),
                                     [&] {
                                         return std::string(ref::aluName(op)) + " source " + std::to_string(source) +
                                                " A=" + hex(a) + " s=" + hex(b) + ": want " + hex(want.value) + " " +
                                                flagString(want.flags) + ", got " + hex(h.outA()) + " " +
                                                flagString(h.outF());
                                     });
                    }
                }
            }
        }
    }
}

// The instructions form one chain: 0x1234 is loaded, incremented to 0x1235 and stored, then 0 is
// decremented, wraps to 0xFFFF and is moved to SP. All flags start set, so clearing one would show
// at the end.
TEST_P(IndexRegister, WordLoadsStoresAndArithmeticWithoutFlags) {
    CpuHarness h;
    h.addMemRead(0x4000, 0x40FF);
    h.addMemWrite(0x4000, 0x40FF);
    h.bus[0x4020] = 0x34;
    h.bus[0x4021] = 0x12;
    h.code({p(), 0x2A, 0x20, 0x40,   // LD IX,(4020)
            p(), 0x23,               // INC IX
            p(), 0x22, 0x30, 0x40,   // LD (4030),IX
            p(), 0x21, 0x00, 0x00,   // LD IX,0
            p(), 0x2B,               // DEC IX -> FFFF
            p(), 0xF9});             // LD SP,IX
    h.setAF(0x00, 0xFF);
    h.run();
    std::vector<Access> want = {{Access::MemRead, 0x4020, 0x34},
                                {Access::MemRead, 0x4021, 0x12},
                                {Access::MemWrite, 0x4030, 0x35},
                                {Access::MemWrite, 0x4031, 0x12}};
    EXPECT_EQ(h.log, want);
    EXPECT_EQ(index(h.out), 0xFFFF);
    EXPECT_EQ(h.out.sp, 0xFFFF);
    EXPECT_EQ(h.outF(), 0xFF);
    EXPECT_EQ(h.cycles, 20u + 10u + 20u + 14u + 10u + 10u);
}

// Doubling 0x0800 carries out of bit 11 and sets H; doubling 0x8000 overflows to 0 and sets C. The
// expected flags keep S, Z, PV and bits 5 and 3 from the incoming F and clear N.
TEST_P(IndexRegister, AddIndexEdgeCases) {
    struct Case {
        uint16_t value;
        uint8_t f;
        uint16_t want;
        uint8_t wantF;
    } cases[] = {
        {0x0800, 0x00, 0x1000, kH},
        {0x8000, kZ | kF5, 0x0000, kZ | kF5 | kC},
        {0x0000, kS | kPV | kN | kF3, 0x0000, kS | kPV | kF3},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.code({p(), 0x29});  // ADD IX,IX
        index(h.st) = c.value;
        h.setAF(0x00, c.f);
        h.run();
        EXPECT_EQ(index(h.out), c.want);
        EXPECT_EQ(flagString(h.outF()), flagString(c.wantF)) << hex(c.value, 4);
    }
}

// With SP at 0x8000 the low byte 0xD4 goes to 0x7FFE and 0xC3 to 0x7FFF. The log comparison is
// ordered, so it also fixes low before high for both push and pop.
TEST_P(IndexRegister, PushPopExchangeAndJump) {
    CpuHarness h;
    h.addMemWrite(0x7000, 0x7FFF);
    h.addMemRead(0x7000, 0x7FFF);
    h.code({p(), 0xE5, p(), 0xE1});  // PUSH IX; POP IX
    index(h.st) = 0xC3D4;
    h.st.sp = 0x8000;
    h.run();
    std::vector<Access> want = {{Access::MemWrite, 0x7FFE, 0xD4},
                                {Access::MemWrite, 0x7FFF, 0xC3},
                                {Access::MemRead, 0x7FFE, 0xD4},
                                {Access::MemRead, 0x7FFF, 0xC3}};
    EXPECT_EQ(h.log, want);
    EXPECT_EQ(index(h.out), 0xC3D4);
    EXPECT_EQ(h.out.sp, 0x8000);
    EXPECT_EQ(h.cycles, 29u);

    // EX (SP),IX goes straight to the image even inside listed ranges.
    h.log.clear();
    h.code({p(), 0xE3});
    h.st.sp = 0x7800;
    h.poke(0x7800, {0x11, 0x22});
    h.run();
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(index(h.out), 0x2211);
    EXPECT_EQ(h.mem[0x7800], 0xD4);
    EXPECT_EQ(h.mem[0x7801], 0xC3);
    EXPECT_EQ(h.cycles, 23u);

    h.code({p(), 0xE9});  // JP (IX)
    index(h.st) = 0x3456;
    h.run();
    // The jump goes to the value of the register, not to a word read from memory there, so the run
    // ends at 0x3456 itself.
    EXPECT_EQ(h.result, 0x3456u);
    EXPECT_EQ(h.cycles, 8u);
}

TEST_P(IndexRegister, IndexBitOperationsUseTheChosenRegister) {
    CpuHarness h;
    h.addMemRead(0x5000, 0x50FF);
    h.addMemWrite(0x5000, 0x50FF);
    h.bus[0x5010] = 0x80;
    // The displacement stands before the final opcode byte. RLC turns 0x80 into 0x01 with C set,
    // BIT 7 then finds a zero and does not write, and SET 7 reads 0x01 again and writes 0x81.
    h.code({p(), 0xCB, 0x10, 0x06,   // RLC (IX+10)
            p(), 0xCB, 0x10, 0x7E,   // BIT 7,(IX+10)
            p(), 0xCB, 0x10, 0xFE}); // SET 7,(IX+10)
    index(h.st) = 0x5000;
    other(h.st) = 0x5080;
    h.setAF(0x00, 0x00);
    h.run();
    std::vector<Access> want = {{Access::MemRead, 0x5010, 0x80},
                                {Access::MemWrite, 0x5010, 0x01},
                                {Access::MemRead, 0x5010, 0x01},
                                {Access::MemRead, 0x5010, 0x01},
                                {Access::MemWrite, 0x5010, 0x81}};
    EXPECT_EQ(h.log, want);
    EXPECT_EQ(h.outF(), kZ | kH | kC);  // from BIT 7 of 0x01, C from RLC
    EXPECT_EQ(h.cycles, 23u + 20u + 23u);
}

// The sequence is refused as a whole: the returned address and pc stay on the first prefix, no
// cycles are counted and AF is unchanged. That holds even for DD 21 00 00, a valid load if the
// leading prefix were skipped.
TEST_P(IndexRegister, UnrecognisedSequencesStopOnTheFirstPrefix) {
    struct Case {
        std::initializer_list<uint8_t> tail;
    } cases[] = {{{0x00}}, {{0x76}}, {{0xDD, 0x21, 0x00, 0x00}}, {{0xFD, 0x21}}, {{0xED, 0x45}}, {{0xCB, 0x05, 0x36}},
                 {{0xCB, 0x05, 0x00}}, {{0xCB, 0x05, 0x07}}};
    for (const Case& c : cases) {
        CpuHarness h;
        std::vector<uint8_t> bytes{p()};
        bytes.insert(bytes.end(), c.tail);
        h.code(bytes);
        h.setAF(0x12, 0x34);
        h.run();
        EXPECT_EQ(h.result, uint32_t{kCodeBase}) << hex(bytes[1]);
        EXPECT_EQ(h.out.pc, kCodeBase);
        EXPECT_EQ(h.cycles, 0u);
        EXPECT_EQ(h.out.af, 0x1234);
    }
}

// An index-bit instruction that does not fit leaves pc on the prefix, not on d.
TEST_P(IndexRegister, IndexBitThatDoesNotFitLeavesPcOnThePrefix) {
    CpuHarness h;
    h.code({0x00, p(), 0xCB, 0x02, 0xCE});  // NOP; SET 1,(IX+2)
    index(h.st) = 0x6000;
    // NOP takes 4 cycles and SET needs 23, so this budget is one cycle short. The byte at 0x6002
    // must still be the fill value, which shows that SET wrote nothing.
    h.run(4 + 22);
    EXPECT_EQ(h.result, kCpuRunFinished);
    EXPECT_EQ(h.out.pc, kCodeBase + 1);
    EXPECT_EQ(h.cycles, 4u);
    EXPECT_EQ(h.mem[0x6002], kStopByte);
    h.resume(23);
    EXPECT_EQ(h.mem[0x6002], 0xEF);
    EXPECT_EQ(h.out.pc, kCodeBase + 5);
}

// The pointers are swapped between the two entries, so the pair under test for one prefix is the
// bystander for the other. The lambda supplies the name suffix, which must be unique.
INSTANTIATE_TEST_SUITE_P(IxAndIy, IndexRegister,
                         ::testing::Values(IndexForm{0xDD, &CpuState::ix, &CpuState::iy, "IX"},
                                           IndexForm{0xFD, &CpuState::iy, &CpuState::ix, "IY"}),
                         [](const ::testing::TestParamInfo<IndexForm>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cputest
