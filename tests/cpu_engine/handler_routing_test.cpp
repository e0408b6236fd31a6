// Which accesses go through the handler lists and which go straight to the
// image, how the lists are scanned, and the record a handler sees.
#include "cpu_engine/engine_fixture.h"

namespace enginetest {
namespace {

class HandlerRoutingTest : public EngineTest {};

TEST_F(HandlerRoutingTest, ReadRangeIsInclusiveAtBothEnds) {
    addMemRead(0x5000, 0x50FF);
    struct Case {
        uint16_t address;
        bool handled;
    } cases[] = {{0x4FFF, false}, {0x5000, true}, {0x50FF, true}, {0x5100, false}};
    for (const Case& c : cases) {
        calls.clear();
        memory[c.address] = 0x77;
        code(0x0000, {0x3A, static_cast<uint8_t>(c.address), static_cast<uint8_t>(c.address >> 8)});  // LD A,(nn)
        cpuRun(13);
        EXPECT_EQ(calls.size(), c.handled ? 1u : 0u) << std::hex << c.address;
        EXPECT_EQ(state().af >> 8, c.handled ? 0x5A : 0x77) << std::hex << c.address;
    }
}

TEST_F(HandlerRoutingTest, FirstMatchingEntryWinsAndOnlyLow16BitsOfBoundsCount) {
    addMemWrite(0x12346000, 0xABCD60FF);  // reads as 0x6000..0x60FF
    addMemWrite(0x6000, 0x6FFF);          // hidden where the first overlaps it
    code(0x0000, {0x77, 0x70, 0x12});     // LD (HL),A; LD (HL),B with HL changed between
    change([](CpuState& s) { s.hl = 0x60FF; });
    cpuRun(7);
    change([](CpuState& s) { s.hl = 0x6100; });
    cpuRun(7);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].entry, 0);
    EXPECT_EQ(calls[1].entry, 1);
    EXPECT_EQ(memory[0x60FF], 0);  // a handled write does not reach the image
    EXPECT_EQ(memory[0x6100], 0);
}

TEST_F(HandlerRoutingTest, EndMarkerNeedsOnlyLow16BitsOfLow) {
    addMemRead(0x0000, 0xFFFE);
    memReads[0].low = 0x7FFFFFFF;  // low 16 bits 0xFFFF: this entry already ends the list
    install();
    memory[0x4000] = 0x33;
    code(0x0000, {0x3A, 0x00, 0x40});
    cpuRun(13);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(state().af >> 8, 0x33);
}

TEST_F(HandlerRoutingTest, UnlistedPortsReadFFAndDropWrites) {
    code(0x0000, {0xDB, 0x10, 0xD3, 0x10, 0xED, 0x78});  // IN A,(0x10); OUT (0x10),A; IN A,(C)
    change([](CpuState& s) { s.af = 0x00FF; s.bc = 0x0010; });
    const std::vector<uint8_t> image = memory;
    cpuRun(11);
    EXPECT_EQ(state().af, 0xFFFF);  // IN A,(n) changes no flag
    cpuRun(11);
    EXPECT_EQ(memory, image);
    cpuRun(12);
    // IN A,(C): S, parity from 0xFF; Z, H, N clear; C, 5 and 3 kept.
    EXPECT_EQ(state().af, 0xFF00 | 0x80 | 0x04 | 0x01 | 0x28);
}

TEST_F(HandlerRoutingTest, PortNumberHasAZeroHighByte) {
    addPortRead(0x0000, 0x00FF);
    addPortWrite(0x0000, 0x00FF);
    code(0x0000, {
                     0xDB, 0x34,  // IN A,(0x34) with A = 0x12
                     0xD3, 0x35,  // OUT (0x35),A
                     0xED, 0x40,  // IN B,(C) with BC = 0x1280
                     0xED, 0x79,  // OUT (C),A
                 });
    change([](CpuState& s) { s.af = 0x1200; s.bc = 0x1280; });
    cpuRun(11 + 11 + 12 + 12);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, 'i');
    EXPECT_EQ(calls[0].address, 0x34u);
    EXPECT_EQ(calls[1].kind, 'o');
    EXPECT_EQ(calls[1].address, 0x35u);
    EXPECT_EQ(calls[1].value, 0x5Au);
    EXPECT_EQ(calls[2].address, 0x80u);
    EXPECT_EQ(calls[3].address, 0x80u);  // B is now 0x5A: still port 0x80
}

TEST_F(HandlerRoutingTest, PushAndPopGoThroughTheListsLowByteFirst) {
    addMemWrite(0x8000, 0x8FFF);
    addMemRead(0x8000, 0x8FFF);
    readValue = 0x00;
    code(0x0000, {0xC5, 0xF1});  // PUSH BC; POP AF
    change([](CpuState& s) { s.bc = 0xB1C2; s.sp = 0x8100; });
    cpuRun(21);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, 'w');
    EXPECT_EQ(calls[0].address, 0x80FEu);
    EXPECT_EQ(calls[0].value, 0xC2u);
    EXPECT_EQ(calls[0].seen.sp, 0x80FE);  // SP is lowered before the writes
    EXPECT_EQ(calls[1].address, 0x80FFu);
    EXPECT_EQ(calls[1].value, 0xB1u);
    EXPECT_EQ(calls[2].kind, 'r');
    EXPECT_EQ(calls[2].address, 0x80FEu);
    EXPECT_EQ(calls[3].address, 0x80FFu);
    EXPECT_EQ(calls[3].seen.sp, 0x80FE);  // and raised after the reads
    EXPECT_EQ(state().sp, 0x8100);
}

// Instruction bytes, return addresses, RST, EX (SP),rr and the interrupt push and
// vector never consult a list, even when every address but 0xFFFF is listed.
TEST_F(HandlerRoutingTest, StraightToImageAccessesCallNoHandler) {
    addMemRead(0x0000, 0xFFFE);
    addMemWrite(0x0000, 0xFFFE);
    code(0x0000, {
                     0xCD, 0x00, 0x10,        // CALL 0x1000
                     0xE3,                    // EX (SP),HL
                     0xDD, 0xE3,              // EX (SP),IX
                     0xFD, 0xE3,              // EX (SP),IY
                     0xC4, 0x10, 0x10,        // CALL NZ,0x1010
                     0xFF,                    // RST 38
                     0x76,
                 });
    poke(0x1000, {0xC9});        // RET
    poke(0x1010, {0xC0});        // RET NZ
    poke(0x0038, {0xED, 0x4D});  // RETI
    poke(0x9000, {0xAA, 0xBB});
    change([](CpuState& s) {
        s.sp = 0x9000;
        s.hl = 0x1122;
        s.ix = 0x3344;
        s.iy = 0x5566;
        s.af = 0;
    });
    EXPECT_EQ(cpuRun(100000), kCpuRunFinished);
    EXPECT_TRUE(calls.empty());
    CpuState s = state();
    EXPECT_EQ(s.pc, 0x000D);
    EXPECT_EQ(s.sp, 0x9000);
    EXPECT_EQ(s.hl, 0xBBAA);
    EXPECT_EQ(s.ix, 0x1122);
    EXPECT_EQ(s.iy, 0x3344);
    EXPECT_EQ(memory[0x9000], 0x66);
    EXPECT_EQ(memory[0x9001], 0x55);

    change([](CpuState& s) { s.interruptsEnabled = 1; s.interruptMode = 2; s.i = 0x20; });
    poke(0x2040, {0x00, 0x30});
    ASSERT_EQ(cpuInterrupt(0x40), 0);
    EXPECT_EQ(state().pc, 0x3000);
    EXPECT_TRUE(calls.empty());
}

TEST_F(HandlerRoutingTest, ExchangeWithTheStackWrapsAtTheTop) {
    code(0x0000, {0xE3});
    poke(0xFFFF, {0x34});
    poke(0x0000 + 0x100, {});
    memory[0x0000] = 0xE3;  // the instruction itself is the high byte of the word
    change([](CpuState& s) { s.sp = 0xFFFF; s.hl = 0xA1B2; });
    cpuRun(19);
    EXPECT_EQ(state().hl, 0xE334);
    EXPECT_EQ(memory[0xFFFF], 0xB2);
    EXPECT_EQ(memory[0x0000], 0xA1);
}

TEST_F(HandlerRoutingTest, HandlerSeesTheRecordAsOfItsCall) {
    addMemWrite(0x8000, 0x8FFF);
    code(0x0100, {
                     0x01, 0x34, 0x12,              // LD BC,0x1234
                     0x11, 0x20, 0x80,              // LD DE,0x8020
                     0x21, 0x00, 0x80,              // LD HL,0x8000
                     0x31, 0x00, 0xA0,              // LD SP,0xA000
                     0x77,                          // LD (HL),A       pc seen: 0x010D
                     0x32, 0x10, 0x80,              // LD (0x8010),A   pc seen: 0x0110
                     0xDD, 0x21, 0x00, 0x80,        // LD IX,0x8000
                     0xDD, 0x36, 0x05, 0x99,        // LD (IX+5),0x99  pc seen: 0x0118
                     0xED, 0xA0,                    // LDI             pc seen: 0x011A
                 });
    poke(0x8000, {0x42});
    cpuRun(10 * 4 + 7 + 13 + 14 + 19 + 16);
    ASSERT_EQ(calls.size(), 4u);
    struct Seen {
        uint16_t pc;
        uint32_t elapsed;
    } expected[] = {{0x010D, 47}, {0x0110, 60}, {0x0118, 93}, {0x011A, 109}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].seen.pc, expected[i].pc) << i;
        EXPECT_EQ(calls[i].elapsedSeen, expected[i].elapsed) << i;
        EXPECT_EQ(calls[i].seen.bc, 0x1234) << i;  // LDI counts down after its write
        EXPECT_EQ(calls[i].seen.de, 0x8020) << i;
        EXPECT_EQ(calls[i].seen.sp, 0xA000) << i;
        EXPECT_EQ(calls[i].seen.ix, i < 2 ? 0xFFFF : 0x8000) << i;
    }
    EXPECT_EQ(calls[0].seen.hl, 0x8000);
    EXPECT_EQ(calls[2].address, 0x8005u);
    EXPECT_EQ(calls[2].value, 0x99u);
    EXPECT_EQ(calls[3].address, 0x8020u);
    EXPECT_EQ(calls[3].value, 0x42u);
    EXPECT_EQ(state().de, 0x8021);
}

TEST_F(HandlerRoutingTest, RegistersChangedByAHandlerAreHonoured) {
    addMemWrite(0x8000, 0x8FFF);
    std::vector<uint8_t> otherImage(0x10000, 0x00);
    otherImage[0x3000] = 0x70;  // LD (HL),B
    otherImage[0x3001] = 0x76;  // HALT
    duringHandler = [&] {
        if (calls.size() != 1) return;
        change([&](CpuState& s) {
            s.pc = 0x3000;
            s.bc = 0x4400;
            s.hl = 0x8123;
            s.af = 0x0000;  // A and F belong to the core during the call
            s.memoryBase = otherImage.data();
        });
    };
    code(0x0000, {0x77, 0x00});  // LD (HL),A
    change([](CpuState& s) { s.hl = 0x8000; s.af = 0x9981; });
    cpuRun(1000);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].address, 0x8123u);
    EXPECT_EQ(calls[1].value, 0x44u);
    EXPECT_EQ(state().pc, 0x3002);
    EXPECT_EQ(state().af, 0x9981);
    EXPECT_EQ(state().halted, 1u);
}

TEST_F(HandlerRoutingTest, ReadHandlerResultKeepsOnlyItsLowByte) {
    addMemRead(0x8000, 0x80FF);
    addPortRead(0x0000, 0x00FF);
    readValue = 0xABCDEF12;
    code(0x0000, {0x46, 0xDB, 0x00});  // LD B,(HL); IN A,(0)
    change([](CpuState& s) { s.hl = 0x8000; });
    cpuRun(18);
    EXPECT_EQ(state().bc >> 8, 0x12);
    EXPECT_EQ(state().af >> 8, 0x12);
}

}  // namespace
}  // namespace enginetest
