// The host-facing contract of the core: the state record, reset, interrupts,
// cycle accounting across runs, the budget check, and the handler lists.
#include <gtest/gtest.h>

#include <cstddef>

#include "cpu/cpu_harness.h"
#include "cpu/mismatch_report.h"

namespace cputest {
namespace {

// Fills one record from the core, writes it back and reads it into a second. The size check comes
// first because the core and the header must agree on the layout before whole records are
// exchanged.
TEST(StateRecord, SizeAndRoundTrip) {
    CpuHarness h;
    EXPECT_EQ(cpuStateSize(), sizeof(CpuState));
    h.st.reserved = 0xCAFEF00D;
    h.st.af = 0x1234;
    h.st.hlAlt = 0xBEEF;
    h.st.i = 0x3F;
    h.st.r = 0x71;
    h.st.interruptMode = 2;
    // A budget of 0 loads h.st into the core without executing anything, so the values set above
    // are still there to be read.
    h.run(0);
    alignas(8) CpuState a{};
    alignas(8) CpuState b{};
    EXPECT_EQ(cpuGetState(&a), &a);
    EXPECT_EQ(cpuSetState(&a), &a);
    cpuGetState(&b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(b.reserved, 0xCAFEF00Du);
    EXPECT_EQ(b.hlAlt, 0xBEEF);
    EXPECT_EQ(b.r, 0x71);
}

TEST(StateRecord, ResetSetsRegistersAndKeepsLinks) {
    CpuHarness h;
    alignas(8) CpuState junk = h.st;
    // Fills everything from interruptActive to the end of the record with junk and leaves the
    // fields before it, so the links keep their values while the rest has to be put right by the
    // reset.
    std::memset(reinterpret_cast<uint8_t*>(&junk) + offsetof(CpuState, interruptActive), 0x5A,
                sizeof(CpuState) - offsetof(CpuState, interruptActive));
    // This must follow the fill, so that the value looked for after the reset is known.
    junk.reserved = 0x12345678;
    cpuSetState(&junk);
    cpuReset();
    alignas(8) CpuState s{};
    cpuGetState(&s);
    EXPECT_EQ(s.memoryBase, junk.memoryBase);
    EXPECT_EQ(s.memReadList, junk.memReadList);
    EXPECT_EQ(s.portWriteList, junk.portWriteList);
    EXPECT_EQ(s.reserved, 0x12345678u);
    // OR-ing the fields checks them together: one leftover bit in any of them makes the result
    // nonzero.
    EXPECT_EQ(s.halted | s.interruptActive | s.interruptMode | s.interruptsEnabled, 0u);
    EXPECT_EQ(s.af | s.bc | s.de | s.hl | s.afAlt | s.bcAlt | s.deAlt | s.hlAlt, 0);
    EXPECT_EQ(s.ix, 0xFFFF);
    EXPECT_EQ(s.iy, 0xFFFF);
    EXPECT_EQ(s.sp, 0);
    EXPECT_EQ(s.pc, 0);
    EXPECT_EQ(s.i | s.r, 0);
    EXPECT_EQ(s.intAddress, 0x0038);
    EXPECT_EQ(s.nmiAddress, 0x0066);
}

// An argument of 0 reads the counter and 1 reads it and then clears it. Three NOPs at 4 cycles
// give 12, which has to survive both cpuReset and cpuSetState until the clearing read.
TEST(StateRecord, ResetLeavesElapsedCyclesAlone) {
    CpuHarness h;
    h.code({0x00, 0x00, 0x00, 0x00});
    h.linkAndSet();
    cpuElapsedCycles(1);
    cpuRun(12);
    cpuReset();
    EXPECT_EQ(cpuElapsedCycles(0), 12u);
    cpuSetState(&h.st);
    EXPECT_EQ(cpuElapsedCycles(0), 12u);
    EXPECT_EQ(cpuElapsedCycles(1), 12u);
    EXPECT_EQ(cpuElapsedCycles(0), 0u);
}

TEST(Interrupts, RefusedAfterResetAndPushesNothing) {
    CpuHarness h;
    h.linkAndSet();
    cpuReset();
    EXPECT_EQ(cpuInterrupt(0xFF), -1);
    alignas(8) CpuState s{};
    cpuGetState(&s);
    EXPECT_EQ(s.sp, 0);
    EXPECT_EQ(s.pc, 0);
    // SP is 0 after a reset, so a push would have landed on these two bytes. They still hold the
    // filler.
    EXPECT_EQ(h.mem[0xFFFE], kStopByte);
    EXPECT_EQ(h.mem[0xFFFF], kStopByte);
}

// Accepting a request sets interruptActive but leaves interruptsEnabled at 1, so the second
// request is refused for being in service, not for being disabled.
TEST(Interrupts, EiAcceptsOneRequestUntilReti) {
    CpuHarness h;
    h.code({0xFB});  // EI
    h.st.interruptMode = 1;
    h.run();
    ASSERT_EQ(h.out.interruptsEnabled, 1u);
    // Clears the cycles spent on EI, so the reading further down covers the acceptance alone.
    cpuElapsedCycles(1);
    EXPECT_EQ(cpuInterrupt(0x00), 0);
    EXPECT_EQ(cpuInterrupt(0x00), -1);
    alignas(8) CpuState s{};
    cpuGetState(&s);
    EXPECT_EQ(s.interruptActive, 1u);
    EXPECT_EQ(s.interruptsEnabled, 1u);
    EXPECT_EQ(s.pc, 0x0038);
    EXPECT_EQ(s.sp, 0xF000 - 2);
    // The high byte goes to 0xEFFF and the low byte to 0xEFFE; the saved address is that of the
    // byte after EI.
    EXPECT_EQ(word(h.mem[0xEFFF], h.mem[0xEFFE]), kCodeBase + 1);
    EXPECT_EQ(cpuElapsedCycles(0), 0u);  // acceptance charges nothing

    // RETI at 0x0038 returns and reopens the door.
    h.poke(0x0038, {0xED, 0x4D});
    // resume carries on from the live core. Using run here would load h.st again and lose the
    // accepted interrupt.
    h.resume();
    EXPECT_EQ(h.out.pc, kCodeBase + 1);
    EXPECT_EQ(h.out.interruptActive, 0u);
    EXPECT_EQ(cpuInterrupt(0x00), 0);
}

TEST(Interrupts, VectorAndModeSelection) {
    struct Case {
        uint32_t mode;
        uint8_t data;
        uint16_t intAddress;
        uint16_t wantPc;
    } cases[] = {
        {0, 0xC7, 0x0038, 0x0038}, {0, 0xFF, 0x1234, 0x1234}, {1, 0x10, 0x0038, 0x0038},
        {1, 0x22, 0x4321, 0x4321}, {2, 0x41, 0x0038, 0xADD0},  // odd byte used as it is
        {2, 0x40, 0x0038, 0xD00F},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.st.interruptMode = c.mode;
        h.st.interruptsEnabled = 1;
        h.st.intAddress = c.intAddress;
        h.st.i = 0x80;
        h.st.r = 0x5C;
        h.poke(0x8040, {0x0F, 0xD0, 0xAD, 0xBE});
        h.addMemRead(0x8000, 0x80FF);  // the vector table is read straight from the image
        h.linkAndSet();
        ASSERT_EQ(cpuInterrupt(c.data), 0);
        alignas(8) CpuState s{};
        cpuGetState(&s);
        EXPECT_EQ(s.pc, c.wantPc) << "mode " << c.mode << " data " << int(c.data);
        EXPECT_EQ(s.r, 0x5C);
        EXPECT_EQ(s.interruptMode, c.mode);
        EXPECT_TRUE(h.log.empty());
    }
}

// With SP = 1 the high byte goes to 0x0000 and the low byte to 0xFFFF, so the two halves end up at
// opposite ends of the image.
TEST(Interrupts, PushWrapsAroundTopOfMemory) {
    CpuHarness h;
    h.st.interruptsEnabled = 1;
    h.st.sp = 0x0001;
    h.st.pc = 0xA1B2;
    h.linkAndSet();
    ASSERT_EQ(cpuInterrupt(0), 0);
    alignas(8) CpuState s{};
    cpuGetState(&s);
    EXPECT_EQ(s.sp, 0xFFFF);
    EXPECT_EQ(h.mem[0xFFFF], 0xB2);
    EXPECT_EQ(h.mem[0x0000], 0xA1);
}

TEST(Interrupts, PushGoesStraightIntoTheImage) {
    CpuHarness h;
    // The range covers the stack bytes 0xEFFE and 0xEFFF, so a push sent through the list would
    // appear in the log.
    h.addMemWrite(0xE000, 0xFFFE);
    h.st.interruptsEnabled = 1;
    h.linkAndSet();
    ASSERT_EQ(cpuInterrupt(0), 0);
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(word(h.mem[0xEFFF], h.mem[0xEFFE]), kCodeBase);
}

TEST(Interrupts, RefusedRequestStillWakesAHaltedCpu) {
    CpuHarness h;
    h.code({0x76, 0x3C});  // HALT; INC A
    // The budget has to be limited, because a halted CPU never gets as far as the stop byte.
    h.run(100);
    ASSERT_EQ(h.out.halted, 1u);
    EXPECT_EQ(h.resume(50), kCpuRunFinished);
    EXPECT_EQ(h.cycles, 50u);
    EXPECT_EQ(h.out.pc, kCodeBase + 1);
    // Interrupts are disabled, hence -1, yet the call clears the halt. A host can't take -1 to
    // mean that nothing changed.
    EXPECT_EQ(cpuInterrupt(0), -1);
    h.resume();
    EXPECT_EQ(h.out.halted, 0u);
    EXPECT_EQ(h.outA(), 1);
    EXPECT_EQ(h.result, kCodeBase + 2u);
}

// The NMI clears interruptActive and leaves interruptsEnabled set, so a maskable request refused
// just before it is accepted straight after, even though the NMI routine hasn't returned.
TEST(Interrupts, NmiClearsInServiceStateAndKeepsEnable) {
    CpuHarness h;
    h.st.interruptsEnabled = 1;
    h.st.interruptActive = 1;
    h.st.halted = 1;
    h.st.nmiAddress = 0x0066;
    h.linkAndSet();
    EXPECT_EQ(cpuInterrupt(0), -1);
    EXPECT_EQ(cpuNmi(), 0);
    alignas(8) CpuState s{};
    cpuGetState(&s);
    EXPECT_EQ(s.pc, 0x0066);
    EXPECT_EQ(s.interruptActive, 0u);
    EXPECT_EQ(s.interruptsEnabled, 1u);
    EXPECT_EQ(s.halted, 0u);
    EXPECT_EQ(word(h.mem[0xEFFF], h.mem[0xEFFE]), kCodeBase);
    EXPECT_EQ(cpuInterrupt(0), 0);
}

// INC A costs 4 cycles, so neither budget covers it. The run still reports a normal finish, with
// no cycles charged and pc unmoved.
TEST(Budget, TooSmallForTheFirstInstructionRunsNothing) {
    for (int32_t budget : {0, 3}) {
        CpuHarness h;
        h.code({0x3C});
        EXPECT_EQ(h.run(budget), kCpuRunFinished);
        EXPECT_EQ(h.cycles, 0u);
        EXPECT_EQ(h.out.pc, kCodeBase);
        EXPECT_EQ(h.outA(), 0);
    }
}

// 7 + 4 + 7 uses up the 18 exactly, which leaves pc on the last INC A and A at 6 instead of 7.
TEST(Budget, ExactSumRunsExactlyThoseInstructions) {
    CpuHarness h;
    h.code({0x3E, 0x05, 0x3C, 0x06, 0x09, 0x3C});  // LD A,5 (7); INC A (4); LD B,9 (7); INC A
    EXPECT_EQ(h.run(18), kCpuRunFinished);
    EXPECT_EQ(h.cycles, 18u);
    EXPECT_EQ(h.outA(), 6);
    EXPECT_EQ(h.out.pc, kCodeBase + 5);
    EXPECT_EQ(hi(h.out.bc), 9);
}

// CALL NZ costs 10 cycles when not taken and 17 when taken. It is let in with 10 left and, with Z
// clear, overruns the budget by 7, so cycles can exceed what the host asked for.
TEST(Budget, TakenCallWithTenLeftRunsAndEndsTheSlice) {
    CpuHarness h;
    h.code({0xC4, 0x00, 0x30});  // CALL NZ,3000
    h.poke(0x3000, {0x00, 0x00});
    h.setAF(0, 0);
    EXPECT_EQ(h.run(10), kCpuRunFinished);
    EXPECT_EQ(h.cycles, 17u);
    EXPECT_EQ(h.out.pc, 0x3000);
    // The overdraft is not carried into the next run.
    EXPECT_EQ(h.resume(4), kCpuRunFinished);
    EXPECT_EQ(h.cycles, 4u);
    EXPECT_EQ(h.out.pc, 0x3001);
}

// A request to end the slice is not remembered: the next run still executes all three NOPs its 12
// cycles pay for.
TEST(Budget, EndSliceBetweenRunsHasNoEffect) {
    CpuHarness h;
    h.code({0x00, 0x00, 0x00, 0x00});
    h.linkAndSet();
    cpuEndSlice();
    cpuElapsedCycles(1);
    EXPECT_EQ(cpuRun(12), kCpuRunFinished);
    EXPECT_EQ(cpuElapsedCycles(1), 12u);
}

TEST(Budget, HaltedCpuChargesTheWholeBudget) {
    CpuHarness h;
    h.st.halted = 1;
    h.code({0x3C});
    EXPECT_EQ(h.run(51200), kCpuRunFinished);
    EXPECT_EQ(h.cycles, 51200u);
    EXPECT_EQ(h.out.pc, kCodeBase);
    EXPECT_EQ(h.outA(), 0);
}

void endSliceWriteHandler(uint32_t address, uint32_t value, const MemWriteRange* e) {
    // Passing the write on keeps the usual log entry and bus store, which the test using this
    // handler checks.
    CpuHarness::recordMemWrite(address, value, e);
    cpuEndSlice();
}

TEST(Budget, EndSliceFromAHandlerStopsBeforeTheNextInstruction) {
    CpuHarness h;
    h.addMemWrite(0x4000, 0x40FF, &endSliceWriteHandler);
    h.code({0x77, 0x3C, 0x3C});  // LD (HL),A; INC A; INC A
    h.st.hl = 0x4010;
    h.setAF(0x99, 0);
    EXPECT_EQ(h.run(), kCpuRunFinished);
    EXPECT_EQ(h.out.pc, kCodeBase + 1);
    EXPECT_EQ(h.outA(), 0x99);
    // Only the store is charged; ending the slice early drops the rest of the budget without
    // counting it.
    EXPECT_EQ(h.cycles, 7u);
    EXPECT_EQ(h.bus[0x4010], 0x99);
}

// During a handler call the record holds the registers as they are then, and
// pc the address just past the instruction.
alignas(8) CpuState seenByHandler;
uint32_t snapshotRead(uint32_t, const MemReadRange*) {
    cpuGetState(&seenByHandler);
    return 0x77;
}

// EXX comes before the read, so the BC and DE just loaded are seen in the alternate set, and HL
// holds 0x5010 from hlAlt. The first four instructions take 3 + 3 + 1 + 1 bytes, hence pc at
// kCodeBase + 8.
TEST(Handlers, RecordIsCurrentDuringACall) {
    CpuHarness h;
    h.addMemRead(0x5000, 0x50FF, &snapshotRead);
    h.code({0x01, 0x34, 0x12, 0x11, 0x78, 0x56, 0xD9, 0x7E, 0x3C});  // LD BC; LD DE; EXX; LD A,(HL); INC A
    h.st.hlAlt = 0x5010;
    h.st.sp = 0x9876;
    h.st.ix = 0x1111;
    h.setAF(0x00, 0x00);
    h.run();
    EXPECT_EQ(seenByHandler.pc, kCodeBase + 8);
    EXPECT_EQ(seenByHandler.hl, 0x5010);
    EXPECT_EQ(seenByHandler.bcAlt, 0x1234);
    EXPECT_EQ(seenByHandler.deAlt, 0x5678);
    EXPECT_EQ(seenByHandler.sp, 0x9876);
    EXPECT_EQ(seenByHandler.ix, 0x1111);
    EXPECT_EQ(h.outA(), 0x78);  // upper bits of the handler result ignored
}

// After a handler returns the core carries on from the record's pc, bc and hl;
// A and F are its own and survive whatever the handler leaves in the record.
void rewriteRecord(uint32_t, uint32_t, const MemWriteRange*) {
    alignas(8) CpuState s{};
    // Starting from the current record keeps the fields not changed here, pc among them, so
    // execution goes on at the next instruction.
    cpuGetState(&s);
    s.bc = 0x0BC0;
    s.hl = 0x4321;
    s.af = 0x0000;
    cpuSetState(&s);
}

// The two increments show which registers the core picked up: 0x0BC0 becomes 0x0BC1 and 0x4321
// becomes 0x4322. Neither affects flags, so AF must still be 0x9AC5.
TEST(Handlers, CoreResumesFromTheRecordAfterACall) {
    CpuHarness h;
    h.addMemWrite(0x6000, 0x6000, &rewriteRecord);
    h.code({0x77, 0x03, 0x23});  // LD (HL),A; INC BC; INC HL
    h.st.hl = 0x6000;
    h.st.bc = 0x1111;
    h.setAF(0x9A, 0xC5);
    h.run();
    EXPECT_EQ(h.out.bc, 0x0BC1);
    EXPECT_EQ(h.out.hl, 0x4322);
    EXPECT_EQ(h.out.af, 0x9AC5);
    EXPECT_EQ(h.result, kCodeBase + 3u);
}

// Entries are tried in the order added and the first match wins, so 0x5080 comes from the first
// range and 0x5100 from the second. 0x7000 lies behind the end marker and falls through to the
// image, as does 0x4FFF, one below the first range.
TEST(Handlers, RangeBoundsOverlapsAndEndMarker) {
    CpuHarness h;
    h.addMemRead(0x5000, 0x50FF);
    h.addMemRead(0x5080, 0x51FF, [](uint32_t, const MemReadRange*) -> uint32_t { return 0x22; });
    // Only the low 16 bits of the bounds take part.
    h.addMemRead(0x16000, 0x160FF, [](uint32_t, const MemReadRange*) -> uint32_t { return 0x33; });
    // An end marker whose low has 0xFFFF in its low half ends the list even with other upper bits.
    h.addMemRead(0x1FFFF, 0x0000, nullptr);
    h.addMemRead(0x7000, 0x70FF, [](uint32_t, const MemReadRange*) -> uint32_t { return 0x44; });
    h.bus[0x50FF] = 0x11;
    h.bus[0x5080] = 0x12;
    h.mem[0x5100] = 0x55;
    h.mem[0x7000] = 0x66;
    h.mem[0x4FFF] = 0x77;
    struct Case {
        uint16_t address;
        uint8_t want;
    } cases[] = {{0x50FF, 0x11}, {0x5080, 0x12}, {0x5100, 0x22}, {0x6050, 0x33}, {0x7000, 0x66}, {0x4FFF, 0x77}};
    for (const Case& c : cases) {
        h.code({0x3A, lo(c.address), hi(c.address)});  // LD A,(nn)
        h.run();
        EXPECT_EQ(h.outA(), c.want) << hex(c.address, 4);
    }
}

// The handler that counts here is a lambda without captures, as a plain function pointer requires,
// so its counter must live outside the test.
int secondEntryWrites = 0;

TEST(Handlers, WritesTakenByAHandlerDoNotReachTheImage) {
    CpuHarness h;
    secondEntryWrites = 0;
    h.addMemWrite(0x4000, 0x47FF);
    h.addMemWrite(0x4000, 0x4FFF, [](uint32_t, uint32_t, const MemWriteRange*) { ++secondEntryWrites; });
    h.code({0x77, 0x12, 0x02});  // LD (HL),A; LD (DE),A; LD (BC),A
    h.setAF(0xA7, 0);
    h.st.hl = 0x47FF;  // both entries cover it: the first wins
    h.st.de = 0x4800;  // only the second
    h.st.bc = 0x5000;  // neither: the image
    // Zeroing the three bytes shows which stores reach the image; only 0x5000 may change.
    h.mem[0x47FF] = h.mem[0x4800] = h.mem[0x5000] = 0x00;
    h.run();
    EXPECT_EQ(h.mem[0x47FF], 0x00);
    EXPECT_EQ(h.mem[0x4800], 0x00);
    EXPECT_EQ(h.mem[0x5000], 0xA7);
    EXPECT_EQ(h.bus[0x47FF], 0xA7);
    EXPECT_EQ(secondEntryWrites, 1);
    ASSERT_EQ(h.log.size(), 1u);
    EXPECT_EQ(h.log[0], (Access{Access::MemWrite, 0x47FF, 0xA7}));
}

TEST(Handlers, UnlistedPortsReadFFAndIgnoreWrites) {
    CpuHarness h;
    h.code({0xDB, 0x10, 0xD3, 0x11});  // IN A,(10); OUT (11),A
    h.setAF(0x00, 0x00);
    h.run();
    EXPECT_EQ(h.outA(), 0xFF);
    // Unlike IN r,(C), this form leaves the flags alone, even though the value read has bit 7 set.
    EXPECT_EQ(h.outF(), 0x00);
    EXPECT_EQ(h.result, kCodeBase + 4u);
}

// The opcode is at 0xFFFE, the low operand byte at 0xFFFF and the high one at 0x0000. pc has to
// wrap in the middle of the instruction for BC to become 0x1234.
TEST(Addresses, InstructionAtTopOfMemoryWraps) {
    CpuHarness h;
    h.poke(0xFFFE, {0x01, 0x34});  // LD BC,nn with its high byte at 0x0000
    h.poke(0x0000, {0x12, 0x3C});  // ... then INC A at 0x0001
    h.st.pc = 0xFFFE;
    h.setAF(0, 0);
    h.run();
    EXPECT_EQ(h.out.bc, 0x1234);
    EXPECT_EQ(h.outA(), 1);
    EXPECT_EQ(h.result, 0x0002u);
}

}  // namespace
}  // namespace cputest
