// Unprefixed instructions whose behaviour is more than arithmetic: flag bits 5
// and 3 around POP AF, jumps and conditions, HALT and the idle jump, stack and
// exchange access paths, and the port instructions.
#include <gtest/gtest.h>

#include "cpu/cpu_harness.h"
#include "cpu/mismatch_report.h"

namespace cputest {
namespace {

TEST(FlagBits53, PopAfKeepsThemUntilAnInstructionClearsThem) {
    CpuHarness h;
    h.st.sp = 0x8000;
    h.poke(0x8000, {0xFF, 0x12});
    // POP AF loads A=0x12 and F=0xFF. SCF then clears H and N and sets C, so F becomes 0xFF &
    // ~0x12 = 0xED, with bits 5 and 3 still set.
    h.code({0xF1, 0x37});  // POP AF; SCF
    h.run();
    EXPECT_EQ(h.out.af, 0x12ED);
    EXPECT_EQ(h.out.sp, 0x8002);

    // A run starts from h.st, where SP is still 0x8000, so the same word is popped again. This
    // time the ADD has to clear bits 5 and 3.
    h.code({0xF1, 0xC6, 0x00});  // POP AF; ADD A,0
    h.run();
    EXPECT_EQ(h.outF() & (kF5 | kF3), 0);

    // PUSH AF stores F whole; EX AF,AF' brings the alternate's bits in.
    h.code({0x08, 0xF5});  // EX AF,AF'; PUSH AF
    // The two AF words differ in every bit position that is set in either, so both the exchange
    // and the pushed bytes show which word was used. F lands at the lower address, 0x7FFE.
    h.st.af = 0x0000;
    h.st.afAlt = 0x77FF;
    h.run();
    EXPECT_EQ(h.out.af, 0x77FF);
    EXPECT_EQ(h.out.afAlt, 0x0000);
    EXPECT_EQ(h.mem[0x7FFE], 0xFF);
    EXPECT_EQ(h.mem[0x7FFF], 0x77);
}

// Instructions that must leave bits 5 and 3 exactly as they were.
TEST(FlagBits53, LeftAloneByInstructionsThatDoNotClearThem) {
    // A is 0x3A in all of these, which has bits 5 and 3 set itself. A core that copies those bits
    // from A into F, as SCF might, is therefore caught when they start out clear.
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> bytes;
    } cases[] = {
        {"ADD HL,BC", {0x09}}, {"DAA", {0x27}}, {"CPL", {0x2F}}, {"SCF", {0x37}}, {"CCF", {0x3F}},
        {"LD A,B", {0x78}},     {"INC BC", {0x03}}, {"EX DE,HL", {0xEB}},
    };
    for (const Case& c : cases) {
        for (uint8_t bits : {uint8_t{0x00}, uint8_t{0x28}, uint8_t{0x20}, uint8_t{0x08}}) {
            CpuHarness h;
            h.code(c.bytes);
            h.setAF(0x3A, static_cast<uint8_t>(bits | 0x01));
            h.run();
            EXPECT_EQ(h.outF() & 0x28, bits) << c.name;
        }
    }
}

TEST(Jumps, EveryConditionOfJpCallRetAndJr) {
    // Condition codes come in pairs that test one flag: an even code wants it clear and the
    // following odd code wants it set.
    const uint8_t flagOf[8] = {kZ, kZ, kC, kC, kPV, kPV, kS, kS};
    CpuHarness h;
    MismatchReport report("conditions");
    for (int cc = 0; cc < 8; ++cc) {
        for (bool set : {false, true}) {
            bool holds = (cc & 1) ? set : !set;
            // Either the tested flag is the only one set or it is the only one clear, so a core
            // that looks at another flag goes the wrong way. For the carry codes F is 0x01 and
            // 0xFE.
            uint8_t f = set ? flagOf[cc] : static_cast<uint8_t>(0xFF & ~flagOf[cc]);
            // Each form lists where execution stops when the condition holds and when it does not.
            // RET goes to 0x2345, the word placed at 0x8000 below, and JR counts its 0x10 from the
            // end of the instruction: 2 + 0x10 = 0x12.
            struct Form {
                const char* name;
                std::vector<uint8_t> bytes;
                uint16_t taken;
                uint16_t notTaken;
            } forms[] = {
                {"JP", {static_cast<uint8_t>(0xC2 + cc * 8), 0x00, 0x30}, 0x3000, kCodeBase + 3},
                {"CALL", {static_cast<uint8_t>(0xC4 + cc * 8), 0x00, 0x30}, 0x3000, kCodeBase + 3},
                {"RET", {static_cast<uint8_t>(0xC0 + cc * 8)}, 0x2345, kCodeBase + 1},
                {"JR", {static_cast<uint8_t>(0x20 + cc * 8), 0x10}, kCodeBase + 0x12, kCodeBase + 2},
            };
            for (const Form& form : forms) {
                // JR has only the four conditions on Z and C. For code 4 the sum 0x20 + 32 would
                // be 0x40, which is LD B,B.
                if (form.name[0] == 'J' && form.name[1] == 'R' && cc >= 4) continue;
                h.code(form.bytes);
                h.setAF(0x00, f);
                h.st.sp = 0x8000;
                h.poke(0x8000, {0x45, 0x23});
                h.run();
                uint16_t want = holds ? form.taken : form.notTaken;
                bool pushed = form.name[0] == 'C' && holds;
                // SP moves only when the condition holds: down by 2 for CALL and up by 2 for RET.
                // A conditional that fails must leave it at 0x8000.
                bool ok = h.result == want && h.out.sp == (pushed ? 0x7FFE : (form.name[0] == 'R' && holds) ? 0x8002 : 0x8000);
                // The pushed word is the address after the three-byte CALL, with its low byte at
                // the lower address.
                if (pushed) ok = ok && word(h.mem[0x7FFF], h.mem[0x7FFE]) == kCodeBase + 3;
                report.check(ok, [&] {
                    return std::string(form.name) + " cc " + std::to_string(cc) + " F=" + flagString(f) +
                           ": stopped at " + hex(h.result, 4) + " sp " + hex(h.out.sp, 4) + ", want " + hex(want, 4);
                });
            }
        }
    }
}

TEST(Jumps, RelativeDisplacementsWrapAndDjnzCounts) {
    // Displacements are signed, count from the next instruction and wrap at 16 bits: 0x0002 + 2 -
    // 16 gives 0xFFF4, and 0xFFF0 + 2 + 0x7F gives 0x0071. DJNZ decrements before it tests, so B=1
    // falls through, while B=0 becomes 0xFF and jumps.
    struct Case {
        const char* name;
        uint16_t at;
        std::initializer_list<uint8_t> bytes;
        uint8_t b;
        uint32_t stop;
        uint8_t wantB;
    } cases[] = {
        {"JR back over 0", 0x0002, {0x18, 0xF0}, 0, 0xFFF4, 0},
        {"JR forward over FFFF", 0xFFF0, {0x18, 0x7F}, 0, 0x0071, 0},
        {"DJNZ B=1 falls through", 0x0100, {0x10, 0x20}, 1, 0x0102, 0},
        {"DJNZ B=0 loops", 0x0100, {0x10, 0x20}, 0, 0x0122, 0xFF},
        {"DJNZ to itself counts down", 0x0100, {0x10, 0xFE}, 5, 0x0102, 0},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        // These programs do not start at kCodeBase, so the bytes are poked in at their own address
        // and PC is set to match.
        h.poke(c.at, c.bytes);
        h.st.pc = c.at;
        h.st.bc = word(c.b, 0x00);
        // With all flags set on entry, the later check shows that neither JR nor DJNZ touches F.
        h.setAF(0x00, 0xFF);
        h.run();
        EXPECT_EQ(h.result, c.stop) << c.name;
        EXPECT_EQ(hi(h.out.bc), c.wantB) << c.name;
        EXPECT_EQ(h.outF(), 0xFF) << c.name;
    }
}

TEST(Jumps, CallRstAndReturnUseTheImageNotTheLists) {
    CpuHarness h;
    // Both lists cover the stack area, so a push or pop that went through a handler would leave an
    // entry in the log. The log has to stay empty, which is what separates CALL, RST and RET from
    // PUSH and POP.
    h.addMemWrite(0x7000, 0x7FFF);
    h.addMemRead(0x7000, 0x7FFF);
    h.code({0xCD, 0x00, 0x30});  // CALL 3000
    h.poke(0x3000, {0xFF});      // RST 38
    h.poke(0x0038, {0xC9});      // RET
    h.poke(0x3001, {0xC9});      // RET
    h.st.sp = 0x8000;
    h.st.intAddress = 0x1234;  // RST 38 does not consult it
    h.run();
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(h.result, kCodeBase + 3u);
    EXPECT_EQ(h.out.sp, 0x8000);
    // The returns do not erase the words they pop, so both addresses can still be read: the CALL's
    // at 0x7FFE and, nested below it, the RST's at 0x7FFC.
    EXPECT_EQ(word(h.mem[0x7FFF], h.mem[0x7FFE]), kCodeBase + 3);
    EXPECT_EQ(word(h.mem[0x7FFD], h.mem[0x7FFC]), 0x3001);
    EXPECT_EQ(h.cycles, 17u + 11u + 10u + 10u);
}

TEST(Jumps, JpHlAndJpNn) {
    CpuHarness h;
    h.code({0xC3, 0x00, 0x20});
    h.poke(0x2000, {0xE9});
    // JP (HL) jumps to the value in HL itself, despite the brackets in its name; no memory is read
    // at 0x2222. The total is 10 cycles for JP nn plus 4.
    h.st.hl = 0x2222;
    h.run();
    EXPECT_EQ(h.result, 0x2222u);
    EXPECT_EQ(h.cycles, 14u);
}

TEST(IdleJump, JrToItselfChargesTheRestOfTheBudgetPlusOne) {
    CpuHarness h;
    h.code({0x3C, 0x18, 0xFE});  // INC A; JR $
    EXPECT_EQ(h.run(51200), kCpuRunFinished);
    // INC A uses 4 cycles and leaves 51196. The idle jump charges those plus one, so the total is
    // 51201, one more than the budget. PC stays on the jump, not past it.
    EXPECT_EQ(h.cycles, 51201u);
    EXPECT_EQ(h.out.pc, kCodeBase + 1);
    EXPECT_EQ(h.outA(), 1);
    // The next run meets the same jump.
    EXPECT_EQ(h.resume(51200), kCpuRunFinished);
    EXPECT_EQ(h.cycles, 51201u);
    EXPECT_EQ(h.out.pc, kCodeBase + 1);
    // With less than its 12 cycles left it does not run at all.
    EXPECT_EQ(h.resume(11), kCpuRunFinished);
    // An 11-cycle budget is less than the 12 the jump costs, so nothing is charged, not even the
    // extra one.
    EXPECT_EQ(h.cycles, 0u);
}

// Only the unconditional JR to itself takes the shortcut. The conditional jump makes ten laps of
// 12 cycles and JP ten laps of 10, so both end exactly on budget without the extra cycle.
TEST(IdleJump, OtherSelfJumpsLoopNormally) {
    CpuHarness h;
    h.code({0x20, 0xFE});  // JR NZ,$ with Z clear: loops 12 cycles at a time
    h.setAF(0, 0);
    h.run(120);
    EXPECT_EQ(h.cycles, 120u);
    EXPECT_EQ(h.out.pc, kCodeBase);
    h.code({0xC3, lo(kCodeBase), hi(kCodeBase)});  // JP $
    h.run(100);
    EXPECT_EQ(h.cycles, 100u);
}

TEST(Halt, UsesTheRemainingBudgetAndStops) {
    CpuHarness h;
    h.code({0x00, 0x76, 0x3C});  // NOP; HALT; INC A
    // NOP takes 4 cycles and HALT uses up the other 100. A staying 0 shows that the INC A after
    // the HALT never ran, although PC already points at it.
    EXPECT_EQ(h.run(104), kCpuRunFinished);
    EXPECT_EQ(h.cycles, 104u);
    EXPECT_EQ(h.out.pc, kCodeBase + 2);
    EXPECT_EQ(h.out.halted, 1u);
    EXPECT_EQ(h.outA(), 0);
    // An accepted interrupt pushes the address after the HALT.
    h.st = h.out;
    h.st.interruptsEnabled = 1;
    // The interrupt is raised directly on the core and not through a run, so the edited state has
    // to be handed over first.
    h.linkAndSet();
    ASSERT_EQ(cpuInterrupt(0), 0);
    alignas(8) CpuState s{};
    cpuGetState(&s);
    EXPECT_EQ(s.halted, 0u);
    // Interrupt acceptance wakes the core and pushes a return address beyond the HALT, so the
    // program goes on with INC A and does not halt again. The cast keeps SP + 1 within 16 bits.
    EXPECT_EQ(word(h.mem[static_cast<uint16_t>(s.sp + 1)], h.mem[s.sp]), kCodeBase + 2);
}

TEST(InterruptEnable, EiAndDiTakeEffectAtOnce) {
    CpuHarness h;
    h.code({0xFB});
    h.st.interruptActive = 1;
    h.run();
    EXPECT_EQ(h.out.interruptsEnabled, 1u);
    EXPECT_EQ(h.out.interruptActive, 0u);
    // An interrupt is accepted with EI as the last instruction executed. A real Z80 would first
    // complete one more instruction, so this pins down the core's own rule.
    EXPECT_EQ(cpuInterrupt(0), 0);

    h.code({0xF3});
    h.st.interruptsEnabled = 1;
    h.st.interruptActive = 1;
    h.run();
    EXPECT_EQ(h.out.interruptsEnabled, 0u);
    EXPECT_EQ(h.out.interruptActive, 0u);
    // After DI the same request is refused, which the core reports as -1.
    EXPECT_EQ(cpuInterrupt(0), -1);
}

TEST(Stack, PushAndPopGoThroughTheListsLowByteFirst) {
    CpuHarness h;
    h.addMemWrite(0x7000, 0x7FFF);
    h.addMemRead(0x7000, 0x7FFF);
    h.code({0xC5, 0xD1});  // PUSH BC; POP DE
    h.st.sp = 0x8000;
    h.st.bc = 0xB1C2;
    h.run();
    // The log fixes the order as well as the addresses: the low byte at the lower address comes
    // first, both when pushing and when popping. The values read back are the ones the writes
    // delivered.
    std::vector<Access> want = {
        {Access::MemWrite, 0x7FFE, 0xC2},
        {Access::MemWrite, 0x7FFF, 0xB1},
        {Access::MemRead, 0x7FFE, 0xC2},
        {Access::MemRead, 0x7FFF, 0xB1},
    };
    EXPECT_EQ(h.log, want);
    EXPECT_EQ(h.out.de, 0xB1C2);
    EXPECT_EQ(h.out.sp, 0x8000);
    EXPECT_EQ(h.mem[0x7FFE], kStopByte);  // the handlers took both bytes
}

TEST(Stack, PushAndPopWrapAtTheTopOfMemory) {
    CpuHarness h;
    // The range stops at 0xFFFE on purpose. SP goes from 0x0001 to 0xFFFF, so the two bytes of one
    // push fall on different paths.
    h.addMemWrite(0x0000, 0xFFFE);
    h.code({0xD5, 0xE1});  // PUSH DE; POP HL
    h.st.sp = 0x0001;
    h.st.de = 0x8A9B;
    h.run();
    // Low byte at 0xFFFF (no entry covers it: the image), high byte at 0x0000 (the handler).
    EXPECT_EQ(h.mem[0xFFFF], 0x9B);
    EXPECT_EQ(h.log, (std::vector<Access>{{Access::MemWrite, 0x0000, 0x8A}}));
    EXPECT_EQ(h.out.sp, 0x0001);
    // No read range is registered, so POP takes both bytes from the image. The high byte 0x8A went
    // to the handler and never reached the image, so H gets whatever the image holds at 0x0000.
    EXPECT_EQ(h.out.hl, word(h.mem[0x0000], 0x9B));
}

TEST(Stack, PopAfReadsFThenA) {
    CpuHarness h;
    h.addMemRead(0x7000, 0x7FFF);
    // The values are placed on the bus, not in the image, so the right AF can come only through
    // the read handler. F is at the lower address and must be the first access logged.
    h.bus[0x7FF0] = 0xD7;
    h.bus[0x7FF1] = 0x3E;
    h.code({0xF1});
    h.st.sp = 0x7FF0;
    h.run();
    EXPECT_EQ(h.out.af, 0x3ED7);
    ASSERT_EQ(h.log.size(), 2u);
    EXPECT_EQ(h.log[0].address, 0x7FF0);
}

TEST(Exchanges, ExSpHlIsStraightInTheImage) {
    CpuHarness h;
    // The lists cover 0x0000 but not 0xFFFF. The high byte of the wrapped word therefore lies
    // inside them, and the empty log proves that this exchange bypasses the handlers.
    h.addMemWrite(0x0000, 0xFFFE);
    h.addMemRead(0x0000, 0xFFFE);
    h.poke(0xFFFF, {0x11});
    h.poke(0x0000, {0x22});
    h.code({0xE3});  // EX (SP),HL with SP at the top: the word wraps
    h.st.sp = 0xFFFF;
    h.st.hl = 0xAABB;
    h.run();
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(h.out.hl, 0x2211);
    EXPECT_EQ(h.mem[0xFFFF], 0xBB);
    EXPECT_EQ(h.mem[0x0000], 0xAA);
    EXPECT_EQ(h.cycles, 19u);
}

TEST(Exchanges, ExxAndExDeHl) {
    CpuHarness h;
    // The order matters: EXX first brings in DE=0x5555 and HL=0x6666, then EX DE,HL swaps those
    // two. The alternate set must keep the old values unswapped, and AF takes no part in either
    // instruction.
    h.code({0xD9, 0xEB});
    h.st.bc = 0x1111;
    h.st.de = 0x2222;
    h.st.hl = 0x3333;
    h.st.bcAlt = 0x4444;
    h.st.deAlt = 0x5555;
    h.st.hlAlt = 0x6666;
    h.setAF(0x12, 0x34);
    h.run();
    EXPECT_EQ(h.out.bc, 0x4444);
    EXPECT_EQ(h.out.de, 0x6666);
    EXPECT_EQ(h.out.hl, 0x5555);
    EXPECT_EQ(h.out.bcAlt, 0x1111);
    EXPECT_EQ(h.out.deAlt, 0x2222);
    EXPECT_EQ(h.out.hlAlt, 0x3333);
    EXPECT_EQ(h.out.af, 0x1234);
}

TEST(MemoryAccess, LoadsAndStoresUseTheListsInOrder) {
    CpuHarness h;
    h.addMemRead(0x4000, 0x4FFF);
    h.addMemWrite(0x4000, 0x4FFF);
    // Each address holds its own value, 0xA0 plus the offset, so a load from a wrong address shows
    // up in the log as a wrong value too.
    for (int i = 0; i < 16; ++i) h.bus[0x4000 + i] = static_cast<uint8_t>(0xA0 + i);
    h.code({
        0x2A, 0x00, 0x40,  // LD HL,(4000)
        0x22, 0x08, 0x40,  // LD (4008),HL
        0x0A,              // LD A,(BC)   BC = 4002
        0x1A,              // LD A,(DE)   DE = 4003
        0x3A, 0x04, 0x40,  // LD A,(4004)
        0x32, 0x0A, 0x40,  // LD (400A),A
    });
    h.st.bc = 0x4002;
    h.st.de = 0x4003;
    h.run();
    std::vector<Access> want = {
        {Access::MemRead, 0x4000, 0xA0},  {Access::MemRead, 0x4001, 0xA1},  {Access::MemWrite, 0x4008, 0xA0},
        {Access::MemWrite, 0x4009, 0xA1}, {Access::MemRead, 0x4002, 0xA2},  {Access::MemRead, 0x4003, 0xA3},
        {Access::MemRead, 0x4004, 0xA4},  {Access::MemWrite, 0x400A, 0xA4},
    };
    EXPECT_EQ(h.log, want);

    // INC (HL) and DEC (HL): one read then one write at the same address.
    h.log.clear();
    // The value goes 0x7F, 0x80, 0x7F, 0x7E. The last DEC borrows nothing and does not overflow,
    // so only N is set by it; C survives from the starting 0x29 while bits 5 and 3 are cleared.
    // Three instructions of 11 cycles make 33.
    h.code({0x34, 0x35, 0x35});
    h.st.hl = 0x4010;
    h.bus[0x4010] = 0x7F;
    h.setAF(0x00, 0x29);
    h.run();
    want = {{Access::MemRead, 0x4010, 0x7F}, {Access::MemWrite, 0x4010, 0x80}, {Access::MemRead, 0x4010, 0x80},
            {Access::MemWrite, 0x4010, 0x7F}, {Access::MemRead, 0x4010, 0x7F}, {Access::MemWrite, 0x4010, 0x7E}};
    EXPECT_EQ(h.log, want);
    EXPECT_EQ(h.outF(), kN | kC);
    EXPECT_EQ(h.cycles, 33u);
}

TEST(MemoryAccess, WordAtTopOfMemoryWraps) {
    CpuHarness h;
    h.poke(0xFFFF, {0x34});
    h.poke(0x0000, {0x12});
    // The load wraps from 0xFFFF to 0x0000 for its high byte. The store crosses 0x7FFF to 0x8000,
    // where the address simply carries on.
    h.code({0x2A, 0xFF, 0xFF, 0x22, 0xFF, 0x7F});  // LD HL,(FFFF); LD (7FFF),HL
    h.run();
    EXPECT_EQ(h.out.hl, 0x1234);
    EXPECT_EQ(h.mem[0x7FFF], 0x34);
    EXPECT_EQ(h.mem[0x8000], 0x12);
}

TEST(Ports, InAndOutUseTheImmediateAsTheWholePortNumber) {
    CpuHarness h;
    h.addPortRead(0x0000, 0x00FF);
    h.addPortWrite(0x0000, 0xFFFE);
    h.portValues[0x42] = 0x99;
    // The port is 0x0042, not 0x1242 with A in the upper half as a real Z80 puts it on the address
    // bus. OUT likewise uses 0x0007 although A is 0x99 by then. IN A,(n) changes no flags, so F
    // must stay 0xD7.
    h.code({0xDB, 0x42, 0xD3, 0x07});  // IN A,(42); OUT (07),A
    h.setAF(0x12, 0xD7);
    h.st.bc = 0x3456;
    h.run();
    std::vector<Access> want = {{Access::PortRead, 0x0042, 0x99}, {Access::PortWrite, 0x0007, 0x99}};
    EXPECT_EQ(h.log, want);
    EXPECT_EQ(h.outA(), 0x99);
    EXPECT_EQ(h.outF(), 0xD7);
    EXPECT_EQ(h.cycles, 22u);
}

TEST(Jumps, EveryRestartPushesTheNextAddressAndGoesToItsVector) {
    for (int n = 0; n < 8; ++n) {
        CpuHarness h;
        // The restart number sits in bits 3-5 and its vector is eight times that number: 7 gives
        // opcode 0xFF and address 0x0038.
        h.code({static_cast<uint8_t>(0xC7 + n * 8)});
        h.st.sp = 0x8000;
        h.run();
        EXPECT_EQ(h.result, static_cast<uint32_t>(n * 8)) << n;
        EXPECT_EQ(h.out.sp, 0x7FFE);
        EXPECT_EQ(word(h.mem[0x7FFF], h.mem[0x7FFE]), kCodeBase + 1);
        EXPECT_EQ(h.cycles, 11u);
    }
}

// LD r,r' for every pair (0x40-0x7F but HALT) and LD r,n, with distinct values
// in every register so a miswired operand shows.
TEST(Loads, EveryRegisterToRegisterLoad) {
    CpuHarness h;
    MismatchReport report("LD r,r'");
    // Lists the operands in the order of the opcode's register field, with memory at index 6, so a
    // load can be modelled as want[dst] = want[src]. Opcode 0x41, LD B,C, copies entry 1, 0xC0,
    // over entry 0.
    auto regs = [](const CpuState& s, uint8_t memory) {
        return std::vector<uint8_t>{hi(s.bc), lo(s.bc), hi(s.de), lo(s.de), hi(s.hl), lo(s.hl), memory, hi(s.af)};
    };
    for (int op = 0x40; op < 0x80; ++op) {
        // By the pattern 0x76 would be LD (HL),(HL), but the Z80 uses that opcode for HALT.
        if (op == 0x76) continue;
        int dst = (op >> 3) & 7;
        int src = op & 7;
        h.code({static_cast<uint8_t>(op)});
        h.st.bc = 0xB0C0;
        h.st.de = 0xD0E0;
        h.st.hl = 0x9012;
        h.setAF(0xA0, 0xFF);
        // Set again for each opcode, because the stores through (HL) overwrite it.
        h.mem[0x9012] = 0x66;
        std::vector<uint8_t> want = regs(h.st, 0x66);
        want[dst] = want[src];
        h.run();
        // A store through (HL) lands at the address HL held before the load.
        std::vector<uint8_t> got = regs(h.out, h.mem[0x9012]);
        // Comparing whole lists also proves that the registers not named in the opcode are
        // untouched. Loads leave F alone, and a memory operand on either side costs 3 extra
        // cycles.
        report.check(got == want && h.outF() == 0xFF && h.cycles == (src == 6 || dst == 6 ? 7u : 4u), [&] {
            return "opcode " + hex(op) + " in " + std::to_string(h.cycles) + " cycles";
        });
    }
    for (int dst = 0; dst < 8; ++dst) {
        h.code({static_cast<uint8_t>(0x06 | (dst << 3)), 0x5F});
        h.st.bc = 0xB0C0;
        h.st.de = 0xD0E0;
        h.st.hl = 0x9012;
        h.setAF(0xA0, 0x00);
        h.mem[0x9012] = 0x66;
        std::vector<uint8_t> want = regs(h.st, 0x66);
        want[dst] = 0x5F;
        h.run();
        // LD (HL),n takes 10 cycles because it both fetches the immediate and writes memory; the
        // register forms take 7.
        report.check(regs(h.out, h.mem[0x9012]) == want && h.cycles == (dst == 6 ? 10u : 7u),
                     [&] { return "LD r,n into " + std::to_string(dst); });
    }
}

TEST(Loads, WordRegisterLoadsIncrementsAndDecrements) {
    struct Case {
        std::initializer_list<uint8_t> bytes;
        // A pointer to member names the register pair, so one loop can set it in the input state
        // and read it from the output state for all twelve instructions.
        uint16_t CpuState::*reg;
        uint16_t start, want;
    } cases[] = {
        {{0x01, 0x34, 0x12}, &CpuState::bc, 0x0000, 0x1234}, {{0x11, 0x34, 0x12}, &CpuState::de, 0x0000, 0x1234},
        {{0x21, 0x34, 0x12}, &CpuState::hl, 0x0000, 0x1234}, {{0x31, 0x34, 0x12}, &CpuState::sp, 0x0000, 0x1234},
        {{0x03}, &CpuState::bc, 0xFFFF, 0x0000},             {{0x13}, &CpuState::de, 0x00FF, 0x0100},
        {{0x23}, &CpuState::hl, 0x7FFF, 0x8000},             {{0x33}, &CpuState::sp, 0x1234, 0x1235},
        {{0x0B}, &CpuState::bc, 0x0000, 0xFFFF},             {{0x1B}, &CpuState::de, 0x0100, 0x00FF},
        {{0x2B}, &CpuState::hl, 0x8000, 0x7FFF},             {{0x3B}, &CpuState::sp, 0x0001, 0x0000},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.code(c.bytes);
        h.st.*c.reg = c.start;
        // Wide INC and DEC set no flags, not even when 0xFFFF wraps to 0x0000 or back, so a
        // nonzero F has to come through unchanged.
        h.setAF(0x00, 0xAA);
        h.run();
        EXPECT_EQ(h.out.*c.reg, c.want) << hex(*c.bytes.begin());
        EXPECT_EQ(h.outF(), 0xAA);
    }
    CpuHarness h;
    h.code({0xF9});  // LD SP,HL
    h.st.hl = 0xCAFE;
    h.run();
    EXPECT_EQ(h.out.sp, 0xCAFE);
    EXPECT_EQ(h.cycles, 6u);
}

}  // namespace
}  // namespace cputest
