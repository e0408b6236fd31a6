// ED-prefixed instructions: register I/O, 16-bit loads, returns and interrupt
// modes, I and R, the nibble rotates and the block instructions.
#include <gtest/gtest.h>

#include "cpu/cpu_harness.h"
#include "cpu/mismatch_report.h"
#include "cpu/z80_reference.h"

namespace cputest {
namespace {

// Register field order of the ED I/O opcodes: B C D E H L - A.
uint8_t registerValue(const CpuState& s, int reg) {
    // Code 6 has no case and would give A just like 7, so the register loops below skip it. Tests
    // pass h.out to look at results and h.st to get back the inputs.
    switch (reg) {
        case 0: return hi(s.bc);
        case 1: return lo(s.bc);
        case 2: return hi(s.de);
        case 3: return lo(s.de);
        case 4: return hi(s.hl);
        case 5: return lo(s.hl);
        default: return hi(s.af);
    }
}

// Sweeps seven registers, six values and two starting F bytes with a single harness, so whatever
// one run leaves behind has to be reset inside the loop.
TEST(RegisterIo, InReadsPortCAndSetsFlagsFromTheValue) {
    CpuHarness h;
    h.addPortRead(0x0000, 0x00FF);
    MismatchReport report("IN r,(C)");
    for (int reg : {0, 1, 2, 3, 4, 5, 7}) {
        for (uint8_t v : {0x00, 0x80, 0x03, 0x01, 0x7E, 0xFF}) {
            for (uint8_t f : {uint8_t{0x00}, uint8_t{0xFF}}) {
                // The check below wants exactly one entry, so accesses from the previous run must
                // go first.
                h.log.clear();
                h.portValues[0x34] = v;
                // The register code sits in bits 3 to 5 of the opcode: 0 gives ED 40 and 7 gives
                // ED 78.
                h.code({0xED, static_cast<uint8_t>(0x40 | (reg << 3))});
                h.st.bc = 0x1234;  // B is not part of the port number
                h.st.de = 0x5555;
                h.st.hl = 0x6666;
                h.setAF(0x77, f);
                h.run();
                // S, Z and PV come from the byte read, H and N end up clear, and C, F5 and F3 pass
                // through. With v = 0x80 and F = 0xFF that leaves S, F5, F3 and C, because 0x80
                // has odd parity.
                uint8_t wantF = static_cast<uint8_t>((f & (kC | kF5 | kF3)) | ref::signZero(v) | ref::parity(v));
                bool ok = registerValue(h.out, reg) == v && h.outF() == wantF && h.log.size() == 1 &&
                          h.log[0].address == 0x0034 && h.cycles == 12;
                report.check(ok, [&] {
                    return "reg " + std::to_string(reg) + " v=" + hex(v) + " F=" + flagString(f) + ": got " +
                           hex(registerValue(h.out, reg)) + " " + flagString(h.outF());
                });
            }
        }
    }
}

// No port range is added, so nothing answers port 0x00. A starts at zero, which means 0xFF can
// only come from the read. S and PV follow from that value, while C and F5 are carried over from
// the starting F.
TEST(RegisterIo, InFromAnUnlistedPortGivesFF) {
    CpuHarness h;
    h.code({0xED, 0x78});  // IN A,(C)
    h.st.bc = 0x1200;
    h.setAF(0x00, kC | kF5);
    h.run();
    EXPECT_EQ(h.outA(), 0xFF);
    EXPECT_EQ(h.outF(), kS | kPV | kC | kF5);
}

// The seven registers hold seven different bytes, so a wrong register choice shows up in the
// logged value. For codes 0 and 1 the byte sent is half of BC itself: 0x9A, or 0x21, which is also
// the port number.
TEST(RegisterIo, OutWritesEachRegisterToPortC) {
    CpuHarness h;
    h.addPortWrite(0x0000, 0x00FF);
    for (int reg : {0, 1, 2, 3, 4, 5, 7}) {
        h.log.clear();
        h.code({0xED, static_cast<uint8_t>(0x41 | (reg << 3))});
        h.st.bc = 0x9A21;
        h.st.de = 0xBCDE;
        h.st.hl = 0xF012;
        h.setAF(0x3C, 0xA5);
        h.run();
        // A wrong size has to end the test here, because log[0] is read next.
        ASSERT_EQ(h.log.size(), 1u) << reg;
        EXPECT_EQ(h.log[0], (Access{Access::PortWrite, 0x0021, registerValue(h.st, reg)})) << reg;
        EXPECT_EQ(h.outF(), 0xA5);
    }
}

// Stores 0xBEEF with one opcode and reads it back with another. The round trip works because the
// harness's write and read handlers share the bus array, so both ranges must cover 0x4010 and
// 0x4011.
TEST(WordLoads, StoreAndLoadThroughTheListsLowByteFirst) {
    struct Case {
        uint8_t store, load;
        uint16_t CpuState::*reg;
    } cases[] = {
        {0x43, 0x4B, &CpuState::bc}, {0x53, 0x5B, &CpuState::de}, {0x73, 0x7B, &CpuState::sp},
        {0x63, 0x2A, &CpuState::hl},  // ED 63 stores HL; loaded back with the base LD HL,(nn)
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.addMemWrite(0x4000, 0x40FF);
        h.addMemRead(0x4000, 0x40FF);
        h.st.*c.reg = 0xBEEF;
        h.code({0xED, c.store, 0x10, 0x40});
        h.run();
        EXPECT_EQ(h.cycles, 20u);
        std::vector<Access> want = {{Access::MemWrite, 0x4010, 0xEF}, {Access::MemWrite, 0x4011, 0xBE}};
        EXPECT_EQ(h.log, want) << hex(c.store);
        h.log.clear();
        // With the register zeroed, 0xBEEF can only come back through the load.
        h.st.*c.reg = 0x0000;
        // The base form has no ED prefix, so its code is three bytes long instead of four.
        if (c.load == 0x2A) {
            h.code({0x2A, 0x10, 0x40});
        } else {
            h.code({0xED, c.load, 0x10, 0x40});
        }
        h.run();
        EXPECT_EQ(h.out.*c.reg, 0xBEEF) << hex(c.load);
        EXPECT_EQ(h.log.size(), 2u);
    }
}

// Both opcodes pop 0x3000, low byte first. The run then ends on the stop byte found there, which
// is why result equals the return address.
TEST(Returns, RetnKeepsInterruptStateRetiClearsIt) {
    for (uint8_t op : {uint8_t{0x45}, uint8_t{0x4D}}) {
        CpuHarness h;
        h.addMemRead(0x0000, 0xFFFE);  // returns read the image, not the lists
        h.code({0xED, op});
        h.st.sp = 0x8000;
        h.poke(0x8000, {0x00, 0x30});
        h.st.interruptsEnabled = 1;
        h.st.interruptActive = 1;
        h.run();
        EXPECT_EQ(h.result, 0x3000u);
        EXPECT_EQ(h.out.sp, 0x8002);
        EXPECT_EQ(h.cycles, 14u);
        EXPECT_TRUE(h.log.empty());
        EXPECT_EQ(h.out.interruptsEnabled, 1u);
        EXPECT_EQ(h.out.interruptActive, op == 0x4D ? 0u : 1u) << hex(op);
        // This asks the live core, not the copy in h.out, so it has to follow the run. After RETI
        // the request is accepted and returns 0; after RETN interruptActive is still 1 and the
        // request is refused with -1.
        EXPECT_EQ(cpuInterrupt(0), op == 0x4D ? 0 : -1) << hex(op);
    }
}

// Of the three opcodes only ED 56 touches intAddress, moving it from 0x1234 to 0x0038. A host that
// wants its own address in mode 1 must set it after IM 1 has run, or lose it.
TEST(InterruptModes, ImSetsModeAndIm1RestoresTheVectorAddress) {
    struct Case {
        uint8_t op;
        uint32_t mode;
        uint16_t intAddress;
    } cases[] = {{0x46, 0, 0x1234}, {0x56, 1, 0x0038}, {0x5E, 2, 0x1234}};
    for (const Case& c : cases) {
        CpuHarness h;
        h.code({0xED, c.op});
        h.st.interruptMode = 2;
        // The starting mode must differ from the one expected, or an opcode that did nothing would
        // pass: 2 before IM 0 and IM 1, 0 before IM 2.
        if (c.op == 0x5E) h.st.interruptMode = 0;
        h.st.intAddress = 0x1234;
        h.run();
        EXPECT_EQ(h.out.interruptMode, c.mode);
        EXPECT_EQ(h.out.intAddress, c.intAddress);
    }
}

TEST(IAndR, LoadsAndTheInterruptStateInPV) {
    CpuHarness h;
    h.code({0xED, 0x47, 0xED, 0x4F});  // LD I,A; LD R,A
    h.setAF(0x9C, 0xFF);
    h.run();
    EXPECT_EQ(h.out.i, 0x9C);
    EXPECT_EQ(h.out.r, 0x9C);
    EXPECT_EQ(h.outF(), 0xFF);

    struct Case {
        uint8_t i;
        uint32_t active;
        uint8_t f, wantF;
    } cases[] = {
        {0x00, 0, 0x00, kZ | kPV},
        {0x80, 1, 0xFF, kS | kF5 | kF3 | kC},
        {0x45, 1, 0x00, 0x00},
        {0xC5, 0, kC | kH | kN, kS | kPV | kC},
    };
    for (const Case& c : cases) {
        h.code({0xED, 0x57});  // LD A,I
        h.st.i = c.i;
        h.st.r = 0x33;
        h.st.interruptActive = c.active;
        h.setAF(0x11, c.f);
        h.run();
        EXPECT_EQ(h.outA(), c.i);
        EXPECT_EQ(flagString(h.outF()), flagString(c.wantF)) << hex(c.i);
        EXPECT_EQ(h.out.r, 0x33);
    }
}

// LD A,R hands over the old R and then stores ((R + L + 1 + B) & 0xFF) ^ R. Here 0x10 + 0x05 + 1 +
// 0x02 = 0x18, and 0x18 ^ 0x10 = 0x08.
TEST(IAndR, LdARScramblesRWithLAndB) {
    CpuHarness h;
    h.code({0xED, 0x5F});
    h.st.r = 0x10;
    h.st.hl = 0x0005;
    h.st.bc = 0x0200;
    h.setAF(0x00, kC | kF3);
    h.run();
    EXPECT_EQ(h.outA(), 0x10);
    EXPECT_EQ(h.out.r, 0x08);
    EXPECT_EQ(h.outF(), kPV | kC | kF3);
    EXPECT_EQ(h.cycles, 9u);

    // A sequence of reads follows the same rule each time; nothing else moves R.
    h.code({0xED, 0x5F, 0x00, 0x00, 0x04, 0x2C, 0xED, 0x5F, 0xED, 0x5F});  // LD A,R; NOP x2; INC B; INC L; ...
    uint8_t r = 0xE7;
    h.st.r = r;
    h.st.hl = 0x40F3;
    h.st.bc = 0x7F00;
    h.st.interruptActive = 1;
    h.run();
    uint8_t l = 0xF3, b = 0x7F;
    uint8_t lastA = 0;
    // Models the three reads in the program. The first sum is 0xE7 + 0xF3 + 1 + 0x7F = 0x25A, cut
    // to 0x5A, and 0x5A ^ 0xE7 = 0xBD. R then goes on to 0x8F and 0x8B, so the last A is 0x8F.
    for (int i = 0; i < 3; ++i) {
        lastA = r;
        r = static_cast<uint8_t>(((r + l + 1 + b) & 0xFF) ^ r);
        // INC B and INC L sit between the first and second reads only; from then on B is 0x80 and
        // L is 0xF4.
        if (i == 0) {
            ++b;
            ++l;
        }
    }
    EXPECT_EQ(h.outA(), lastA);
    EXPECT_EQ(h.out.r, r);
    // interruptActive is 1 for this run, so PV must be clear.
    EXPECT_EQ(h.outF() & kPV, 0);
    EXPECT_EQ(h.outF() & kS, lastA & 0x80 ? kS : 0);
}

// A Z80 chip advances R on opcode fetches, prefixes included, but this core leaves it alone. The
// program mixes plain, CB, DD and ED opcodes to show that for each kind.
TEST(IAndR, RDoesNotCountInstructions) {
    CpuHarness h;
    h.code({0x00, 0x00, 0x3C, 0xCB, 0x00, 0xDD, 0x23, 0xED, 0x44});
    h.st.r = 0x42;
    h.run();
    EXPECT_EQ(h.out.r, 0x42);
}

// RRD moves the low digit of memory into A and A's low digit into the top of the byte; RLD turns
// the digits the other way. With A = 0x34 and m = 0x12, RRD gives A = 0x32 and m = 0x41, while RLD
// gives A = 0x31 and m = 0x24.
TEST(NibbleRotates, RrdAndRldOverEveryAccumulatorAndByte) {
    CpuHarness h;
    MismatchReport report("RRD/RLD");
    for (uint8_t op : {uint8_t{0x67}, uint8_t{0x6F}}) {
        h.code({0xED, op});
        for (int a = 0; a < 256; ++a) {
            for (int m = 0; m < 256; ++m) {
                // F starts as 0xFF when a and m differ in bit 0 and as 0x00 otherwise, so carried
                // and cleared flags are both tested without doubling the sweep.
                uint8_t f = static_cast<uint8_t>((a ^ m) & 1 ? 0xFF : 0x00);
                h.setAF(a, f);
                h.st.hl = 0x9000;
                // The instruction overwrites this byte, so it is set again for each pair.
                h.mem[0x9000] = static_cast<uint8_t>(m);
                h.run();
                uint8_t wantA, wantM;
                if (op == 0x67) {
                    wantA = static_cast<uint8_t>((a & 0xF0) | (m & 0x0F));
                    wantM = static_cast<uint8_t>(((a & 0x0F) << 4) | (m >> 4));
                } else {
                    wantA = static_cast<uint8_t>((a & 0xF0) | (m >> 4));
                    wantM = static_cast<uint8_t>(((m << 4) & 0xF0) | (a & 0x0F));
                }
                // S, Z and PV describe the new A, not the byte written back to memory.
                uint8_t wantF = static_cast<uint8_t>((f & (kC | kF5 | kF3)) | ref::signZero(wantA) | ref::parity(wantA));
                report.check(h.outA() == wantA && h.mem[0x9000] == wantM && h.outF() == wantF && h.cycles == 18, [&] {
                    return hex(op) + " A=" + hex(a) + " m=" + hex(m) + ": got A=" + hex(h.outA()) + " m=" +
                           hex(h.mem[0x9000]) + " " + flagString(h.outF());
                });
            }
        }
    }
}

TEST(NibbleRotates, ReadThenWriteThroughTheLists) {
    CpuHarness h;
    h.addMemRead(0x9000, 0x9000);
    h.addMemWrite(0x9000, 0x9000);
    // The listed ranges cover this address, so the operand has to be placed in bus; a byte in the
    // image would not be seen.
    h.bus[0x9000] = 0x12;
    h.code({0xED, 0x67});
    h.setAF(0x34, 0);
    h.st.hl = 0x9000;
    h.run();
    std::vector<Access> want = {{Access::MemRead, 0x9000, 0x12}, {Access::MemWrite, 0x9000, 0x41}};
    EXPECT_EQ(h.log, want);
    EXPECT_EQ(h.outA(), 0x32);
}

// PV tells whether BC is nonzero after the step, so BC = 1 clears it and BC = 0 sets it. H and N
// are cleared and the rest of F stays: 0xD7 holds S, Z, H, PV, N and C, and with BC = 1 only S, Z
// and C remain.
TEST(BlockSteps, LdiLddMoveOneByteAndReportBc) {
    struct Case {
        uint8_t op;
        uint16_t bc;
        uint8_t f, wantF;
    } cases[] = {
        {0xA0, 1, 0xFF, kS | kZ | kF5 | kF3 | kC},
        {0xA0, 2, 0x00, kPV},
        {0xA8, 0, 0x12, kPV},  // BC wraps to FFFF
        {0xA8, 1, 0xD7, kS | kZ | kC},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.addMemRead(0x4000, 0x40FF);
        h.addMemWrite(0x5000, 0x50FF);
        h.bus[0x4080] = 0x5E;
        h.code({0xED, c.op});
        h.st.hl = 0x4080;
        h.st.de = 0x5080;
        h.st.bc = c.bc;
        h.setAF(0x00, c.f);
        h.run();
        int step = c.op == 0xA0 ? 1 : -1;
        std::vector<Access> want = {{Access::MemRead, 0x4080, 0x5E}, {Access::MemWrite, 0x5080, 0x5E}};
        EXPECT_EQ(h.log, want);
        EXPECT_EQ(h.out.hl, 0x4080 + step);
        EXPECT_EQ(h.out.de, 0x5080 + step);
        EXPECT_EQ(h.out.bc, static_cast<uint16_t>(c.bc - 1));
        EXPECT_EQ(flagString(h.outF()), flagString(c.wantF)) << hex(c.op) << " BC=" << c.bc;
    }
}

TEST(BlockSteps, CpiCpdCompareWithoutStoring) {
    CpuHarness h;
    MismatchReport report("CPI/CPD");
    for (uint8_t op : {uint8_t{0xA1}, uint8_t{0xA9}}) {
        for (int a = 0; a < 256; a += 3) {
            for (int m = 0; m < 256; m += 5) {
                // BC = 1 drops to 0 and clears PV. Starting from 2 or 0 leaves 1 or 0xFFFF, and
                // both set it.
                for (uint16_t bc : {uint16_t{1}, uint16_t{2}, uint16_t{0}}) {
                    // 0x28 is F5 and F3 alone. Neither appears in wantF, so the compare must drop
                    // them, unlike LDI, while C is kept as it was.
                    uint8_t f = static_cast<uint8_t>(bc == 2 ? 0xFF : 0x28);
                    h.code({0xED, op});
                    h.setAF(a, f);
                    h.st.hl = 0x9000;
                    h.st.bc = bc;
                    h.mem[0x9000] = static_cast<uint8_t>(m);
                    h.run();
                    uint8_t diff = static_cast<uint8_t>(a - m);
                    uint8_t wantF = static_cast<uint8_t>(ref::signZero(diff) | kN | (f & kC));
                    // H is the borrow out of the low digit. For A = 0x30 and m = 0x05, 0 is less
                    // than 5, so H is set and the difference is 0x2B.
                    if ((a & 0x0F) < (m & 0x0F)) wantF |= kH;
                    if (bc != 1) wantF |= kPV;
                    bool ok = h.outA() == a && h.outF() == wantF && h.out.bc == static_cast<uint16_t>(bc - 1) &&
                              h.out.hl == (op == 0xA1 ? 0x9001 : 0x8FFF) && h.mem[0x9000] == m;
                    report.check(ok, [&] {
                        return hex(op) + " A=" + hex(a) + " m=" + hex(m) + " BC=" + std::to_string(bc) + ": want " +
                               flagString(wantF) + " got " + flagString(h.outF());
                    });
                }
            }
        }
    }
}

TEST(BlockSteps, IniIndOutiOutdMoveOneByteAndCountB) {
    struct Case {
        uint8_t op;
        bool input;
        int step;
    } cases[] = {{0xA2, true, 1}, {0xAA, true, -1}, {0xA3, false, 1}, {0xAB, false, -1}};
    for (const Case& c : cases) {
        for (uint8_t b : {uint8_t{1}, uint8_t{2}, uint8_t{0}}) {
            for (uint8_t f : {uint8_t{0x00}, uint8_t{0xFD}}) {
                CpuHarness h;
                h.addPortRead(0x0000, 0x00FF);
                h.addPortWrite(0x0000, 0x00FF);
                h.addMemRead(0x6000, 0x60FF);
                h.addMemWrite(0x6000, 0x60FF);
                h.portValues[0x7E] = 0xC4;
                h.bus[0x6040] = 0x3B;
                h.code({0xED, c.op});
                h.st.bc = word(b, 0x7E);
                h.st.hl = 0x6040;
                h.setAF(0x11, f);
                h.run();
                uint8_t newB = static_cast<uint8_t>(b - 1);
                // Only Z and N may change: N ends up set and Z tells whether B has reached 0. For
                // F = 0xFD and B = 2 the result is 0xBF.
                uint8_t wantF = static_cast<uint8_t>((f & ~(kZ | kN)) | kN | (newB == 0 ? kZ : 0));
                // The source is accessed before the destination, and the port address holds C
                // alone, with a zero high byte whatever B contains.
                std::vector<Access> want;
                if (c.input) {
                    want = {{Access::PortRead, 0x007E, 0xC4}, {Access::MemWrite, 0x6040, 0xC4}};
                } else {
                    want = {{Access::MemRead, 0x6040, 0x3B}, {Access::PortWrite, 0x007E, 0x3B}};
                }
                EXPECT_EQ(h.log, want) << hex(c.op);
                EXPECT_EQ(h.out.bc, word(newB, 0x7E)) << hex(c.op);
                EXPECT_EQ(h.out.hl, 0x6040 + c.step) << hex(c.op);
                EXPECT_EQ(flagString(h.outF()), flagString(wantF)) << hex(c.op) << " B=" << int(b);
                EXPECT_EQ(h.outA(), 0x11);
            }
        }
    }
}

TEST(BlockRepeats, LdirAndLddrCopyAndClearPV) {
    CpuHarness h;
    // Overlapping forward copy: LDIR spreads the first byte along the block.
    h.poke(0x4000, {0xAB, 1, 2, 3, 4, 5, 6, 7});
    h.code({0xED, 0xB0});
    // DE is one above HL, so after the first step the byte read is the one just written. Seven
    // copies fill 0x4001 to 0x4007.
    h.st.hl = 0x4000;
    h.st.de = 0x4001;
    h.st.bc = 7;
    h.setAF(0x00, 0xFF);
    h.run();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(h.mem[0x4000 + i], 0xAB) << i;
    EXPECT_EQ(h.out.hl, 0x4007);
    EXPECT_EQ(h.out.de, 0x4008);
    EXPECT_EQ(h.out.bc, 0);
    EXPECT_EQ(h.outF(), kS | kZ | kF5 | kF3 | kC);
    // The charge is 21 plus 21 per unit of the starting BC, 168 here. With BC = 0 the next test
    // expects just the flat 21, although 65536 bytes move.
    EXPECT_EQ(h.cycles, 21u + 21u * 7);

    // LDDR moves a block up without overlap damage.
    h.poke(0x5000, {1, 2, 3, 4, 5});
    h.code({0xED, 0xB8});
    // Working from the top, 5 goes to 0x5006, 4 to 0x5005 and 3 to 0x5004, whose old value has
    // already been copied.
    h.st.hl = 0x5004;
    h.st.de = 0x5006;
    h.st.bc = 5;
    h.setAF(0x00, kPV);
    h.run();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(h.mem[0x5002 + i], i + 1);
    EXPECT_EQ(h.out.hl, 0x4FFF);
    EXPECT_EQ(h.out.de, 0x5001);
    EXPECT_EQ(h.outF(), 0);
}

TEST(BlockRepeats, LdirWithBcZeroCopiesAllOfMemoryAndWraps) {
    CpuHarness h;
    h.addMemWrite(0x0000, 0xFFFE);  // every write but one goes to the handler
    // The fill wipes out the stop bytes and would also overwrite the program, so h.code must come
    // after it.
    for (int i = 0; i < 0x10000; ++i) h.mem[i] = static_cast<uint8_t>(i * 13);
    h.code({0xED, 0xB0});
    h.st.hl = 0x8000;
    h.st.de = 0x8000;
    h.st.bc = 0;
    // With no stop byte to rely on, a budget of 21 pays for this one instruction and ends the run
    // right behind it.
    h.run(21);
    EXPECT_EQ(h.log.size(), 0xFFFFu);
    EXPECT_EQ(h.out.hl, 0x8000);
    EXPECT_EQ(h.out.de, 0x8000);
    EXPECT_EQ(h.out.bc, 0);
    EXPECT_EQ(h.cycles, 21u);
    EXPECT_EQ(h.bus[0x1234], static_cast<uint8_t>(0x1234 * 13));
    EXPECT_EQ(h.out.pc, kCodeBase + 2);
}

// Z reports a match and PV that BC is not yet 0. A match on the last byte gives Z set with PV
// clear, so PV alone can't tell success from failure.
TEST(BlockRepeats, CpirAndCpdrStopAtMatchOrEnd) {
    struct Case {
        const char* name;
        uint8_t op;
        uint16_t bc;
        uint8_t a;
        uint16_t wantHl, wantBc;
        uint8_t wantF;
    } cases[] = {
        // bytes at 0x4000..: 10 20 30 40 50
        {"CPIR match at 3rd", 0xB1, 10, 0x30, 0x4003, 7, kZ | kN | kPV | kC},
        {"CPIR match on last byte", 0xB1, 3, 0x30, 0x4003, 0, kZ | kN | kC},
        {"CPIR no match", 0xB1, 2, 0x30, 0x4002, 0, kN | kC},  // flags of 30 - 20
        {"CPDR match at 2nd", 0xB9, 10, 0x40, 0x4002, 8, kZ | kN | kPV | kC},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.poke(0x4000, {0x10, 0x20, 0x30, 0x40, 0x50});
        h.code({0xED, c.op});
        h.st.hl = c.op == 0xB1 ? 0x4000 : 0x4004;
        h.st.bc = c.bc;
        // F5 and F3 start set but are missing from all four wantF values, so the search must clear
        // them; C must survive.
        h.setAF(c.a, kC | kF5 | kF3);
        h.run();
        EXPECT_EQ(h.out.hl, c.wantHl) << c.name;
        EXPECT_EQ(h.out.bc, c.wantBc) << c.name;
        EXPECT_EQ(flagString(h.outF()), flagString(c.wantF)) << c.name;
        EXPECT_EQ(h.outA(), c.a);
    }
}

TEST(BlockRepeats, InirAndOtirMoveEveryByteInOrder) {
    CpuHarness h;
    h.addPortRead(0x0000, 0x00FF);
    h.addPortWrite(0x0000, 0x00FF);
    h.portValues[0x05] = 0x6D;
    h.code({0xED, 0xB2});  // INIR with B = 0: 256 bytes
    h.st.bc = 0x0005;
    h.st.hl = 0x7000;
    h.setAF(0x00, kC | kS);
    h.run();
    EXPECT_EQ(h.log.size(), 256u);
    EXPECT_EQ(h.mem[0x7000], 0x6D);
    EXPECT_EQ(h.mem[0x70FF], 0x6D);
    // The stop byte just past the block is untouched, so exactly 256 bytes were stored.
    EXPECT_EQ(h.mem[0x7100], kStopByte);
    EXPECT_EQ(h.out.hl, 0x7100);
    EXPECT_EQ(h.out.bc, 0x0005);
    EXPECT_EQ(h.outF(), kZ | kN | kC | kS);
    EXPECT_EQ(h.cycles, 21u);

    // The 256 port reads from INIR must go, because the log is compared as a whole below.
    h.log.clear();
    h.poke(0x7200, {9, 8, 7});
    h.code({0xED, 0xBB});  // OTDR from 0x7202 down
    h.st.bc = 0x0309;
    // HL starts at the high end, so 7, 8 and 9 go out in that order and HL finishes one below the
    // block.
    h.st.hl = 0x7202;
    h.setAF(0x00, 0x00);
    h.run();
    std::vector<Access> want = {{Access::PortWrite, 9, 7}, {Access::PortWrite, 9, 8}, {Access::PortWrite, 9, 9}};
    EXPECT_EQ(h.log, want);
    EXPECT_EQ(h.out.hl, 0x71FF);
    EXPECT_EQ(h.outF(), kZ | kN);
    EXPECT_EQ(h.cycles, 16u);
}

}  // namespace
}  // namespace cputest
