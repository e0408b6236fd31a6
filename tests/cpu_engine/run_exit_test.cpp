// Cycle charging and the four ways a run ends.
#include <cstring>

#include "cpu_engine/engine_fixture.h"

namespace enginetest {
namespace {

class RunExitTest : public EngineTest {};

TEST_F(RunExitTest, InstructionThatDoesNotFitRunsNothing) {
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> bytes;
        int32_t budget;
    } cases[] = {
        {"budget 0", {0x00}, 0},
        {"NOP with 3", {0x00}, 3},
        {"LD HL,(nn) with 15", {0x2A, 0x00, 0x80}, 15},
        {"CALL nn with 16", {0xCD, 0x00, 0x80}, 16},
    };
    for (const Case& c : cases) {
        code(0x0200, c.bytes);
        const CpuState before = state();
        const uint32_t elapsedBefore = elapsed();
        EXPECT_EQ(cpuRun(c.budget), kCpuRunFinished) << c.name;
        const CpuState after = state();
        EXPECT_EQ(after.pc, 0x0200) << c.name;
        EXPECT_EQ(after.sp, before.sp) << c.name;
        EXPECT_EQ(after.hl, before.hl) << c.name;
        EXPECT_EQ(elapsed(), elapsedBefore) << c.name;
    }
}

TEST_F(RunExitTest, ExactBudgetRunsExactlyTheInstructionsItCovers) {
    // NOP (4), LD B,n (7), INC BC (6), then LD A,n that no longer fits.
    code(0x0000, {0x00, 0x06, 0x41, 0x03, 0x3E, 0x99});
    EXPECT_EQ(cpuRun(17), kCpuRunFinished);
    EXPECT_EQ(state().pc, 0x0004);
    EXPECT_EQ(state().bc, 0x4101);
    EXPECT_EQ(state().af >> 8, 0);
    EXPECT_EQ(elapsed(), 17u);
    EXPECT_EQ(cpuCyclesRemaining(), -7);  // the refused LD A,n leaves its overdraft behind
}

TEST_F(RunExitTest, PrefixedInstructionThatDoesNotFitLeavesPcOnItsFirstPrefix) {
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> bytes;
        int32_t cost;
    } cases[] = {
        {"CB", {0xCB, 0x00}, 8},
        {"ED", {0xED, 0x44}, 8},
        {"ED block", {0xED, 0xB0}, 21},
        {"DD", {0xDD, 0x21, 0x34, 0x12}, 14},
        {"FD", {0xFD, 0x36, 0x01, 0x02}, 19},
        {"DD CB d op", {0xDD, 0xCB, 0x05, 0xC6}, 23},
        {"FD CB d op", {0xFD, 0xCB, 0xFB, 0x46}, 20},
    };
    for (const Case& c : cases) {
        // A NOP first, so the refused instruction starts mid-run.
        code(0x0300, {0x00});
        poke(0x0301, c.bytes);
        EXPECT_EQ(cpuRun(4 + c.cost - 1), kCpuRunFinished) << c.name;
        EXPECT_EQ(state().pc, 0x0301) << c.name;
        EXPECT_EQ(cpuElapsedCycles(1), 4u) << c.name;
        EXPECT_EQ(cpuCyclesRemaining(), -1) << c.name;

        // With the cost exactly available it runs.
        change([](CpuState& s) { s.pc = 0x0301; });
        cpuRun(c.cost);
        EXPECT_NE(state().pc, 0x0301) << c.name;
        EXPECT_EQ(cpuElapsedCycles(1), static_cast<uint32_t>(c.cost)) << c.name;
    }
}

// Against a simple model of the charging rule: with any budget, a straight-line
// mix of plain and prefixed instructions runs exactly the longest prefix of the
// program whose costs sum to at most the budget, and stops on the first byte of
// the next instruction.
TEST_F(RunExitTest, EveryBudgetStopsWhereTheCostModelSays) {
    struct Instruction {
        std::vector<uint8_t> bytes;
        uint32_t cost;
    };
    const std::vector<Instruction> program = {
        {{0x00}, 4},                       // NOP
        {{0xDD, 0xCB, 0x02, 0x46}, 20},    // BIT 0,(IX+2)
        {{0x06, 0x11}, 7},                 // LD B,n
        {{0xCB, 0x00}, 8},                 // RLC B
        {{0xFD, 0x21, 0x34, 0x12}, 14},    // LD IY,nn
        {{0xED, 0x44}, 8},                 // NEG
        {{0x03}, 6},                       // INC BC
        {{0xFD, 0xCB, 0xFE, 0xC6}, 23},    // SET 0,(IY-2)
        {{0xD9}, 4},                       // EXX
        {{0xDD, 0x23}, 10},                // INC IX
        {{0x21, 0x00, 0x40}, 10},          // LD HL,nn
    };
    std::vector<uint16_t> starts;
    uint16_t address = 0x0100;
    for (const Instruction& instruction : program) {
        starts.push_back(address);
        for (uint8_t b : instruction.bytes) memory[address++] = b;
    }
    starts.push_back(address);
    memory[address] = 0x76;  // HALT, never reached: the budgets below stop short of it

    CpuState initial = state();
    initial.pc = 0x0100;
    initial.ix = 0x3000;
    initial.iy = 0x3100;
    uint32_t total = 0;
    for (const Instruction& instruction : program) total += instruction.cost;

    for (int32_t budget = 0; budget < static_cast<int32_t>(total + 4); ++budget) {
        size_t executed = 0;
        uint32_t spent = 0;
        while (executed < program.size() && spent + program[executed].cost <= static_cast<uint32_t>(budget)) {
            spent += program[executed++].cost;
        }
        cpuSetState(&initial);
        cpuElapsedCycles(1);
        ASSERT_EQ(cpuRun(budget), kCpuRunFinished) << "budget " << budget;
        ASSERT_EQ(state().pc, starts[executed]) << "budget " << budget;
        ASSERT_EQ(cpuElapsedCycles(0), spent) << "budget " << budget;
        const int32_t nextCost = executed < program.size() ? static_cast<int32_t>(program[executed].cost) : 4;
        ASSERT_EQ(cpuCyclesRemaining(), budget - static_cast<int32_t>(spent) - nextCost) << "budget " << budget;
    }
}

TEST_F(RunExitTest, HaltChargesTheRestOfTheBudgetAndLaterRunsExecuteNothing) {
    code(0x0000, {0x00, 0x76, 0x3C});  // NOP; HALT; INC A
    EXPECT_EQ(cpuRun(104), kCpuRunFinished);
    EXPECT_EQ(elapsed(), 104u);
    EXPECT_EQ(state().pc, 0x0002);
    EXPECT_EQ(state().halted, 1u);

    cpuElapsedCycles(1);
    EXPECT_EQ(cpuRun(51200), kCpuRunFinished);
    EXPECT_EQ(elapsed(), 51200u);
    EXPECT_EQ(state().pc, 0x0002);
    EXPECT_EQ(state().af, 0);
}

TEST_F(RunExitTest, HaltWithExactlyItsCostLeft) {
    code(0x0000, {0x76});
    EXPECT_EQ(cpuRun(4), kCpuRunFinished);
    EXPECT_EQ(elapsed(), 4u);
    EXPECT_EQ(state().halted, 1u);
}

TEST_F(RunExitTest, NegativeBudgetRunsNothingAndNeverTurnsTheCounterBack) {
    // Each budget on a running CPU (LD A,n then a long run of NOPs) and on a
    // halted one. Without its own check the most negative budget overflows at
    // the first cost check and runs for two thousand million cycles.
    const int32_t budgets[] = {INT32_MIN, INT32_MIN + 1, INT32_MIN + 3, -51200, -4, -1};
    for (bool halted : {false, true}) {
        for (int32_t budget : budgets) {
            SCOPED_TRACE(::testing::Message() << "budget " << budget << (halted ? ", halted" : ""));
            code(0x0100, {0x3E, 0x77});
            change([&](CpuState& s) {
                s.af = 0;
                s.halted = halted ? 1 : 0;
            });
            const std::vector<uint8_t> image = memory;
            cpuElapsedCycles(1);
            cpuRun(100);  // some time already counted, so a step back would show
            const uint32_t before = elapsed();
            const CpuState stateBefore = state();

            EXPECT_EQ(cpuRun(budget), kCpuRunFinished);
            EXPECT_EQ(elapsed(), before);
            const CpuState stateAfter = state();
            EXPECT_EQ(std::memcmp(&stateAfter, &stateBefore, sizeof(CpuState)), 0);
            EXPECT_EQ(memory, image);
        }
    }
}

TEST_F(RunExitTest, JumpToItselfChargesTheRestPlusOne) {
    code(0x0400, {0x00, 0x18, 0xFE});  // NOP; JR $
    EXPECT_EQ(cpuRun(51200), kCpuRunFinished);
    EXPECT_EQ(elapsed(), 51201u);
    EXPECT_EQ(state().pc, 0x0401);
    EXPECT_EQ(cpuCyclesRemaining(), 0);

    // The next run meets the same jump; with exactly 12 it still charges 13.
    cpuElapsedCycles(1);
    EXPECT_EQ(cpuRun(12), kCpuRunFinished);
    EXPECT_EQ(elapsed(), 13u);
    EXPECT_EQ(state().pc, 0x0401);
}

TEST_F(RunExitTest, OtherJumpsToThemselvesLoopNormally) {
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> bytes;
        uint16_t bc;
        int32_t budget;
        uint32_t expected;
    } cases[] = {
        // JP 0x0500 to itself: 10 a time; the 11th does not fit into 105.
        {"JP to itself", {0xC3, 0x00, 0x05}, 0, 105, 100},
        // DJNZ $ with B = 3: 13 + 13 + 8, then the unrecognised ED 00 after it.
        {"DJNZ to itself", {0x10, 0xFE}, 0x0300, 1000, 34},
        // JR NZ,$ with Z clear (F = 0): 12 a time.
        {"JR NZ to itself", {0x20, 0xFE}, 0, 50, 48},
    };
    for (const Case& c : cases) {
        code(0x0500, c.bytes);
        poke(static_cast<uint16_t>(0x0500 + c.bytes.size()), {0xED, 0x00});
        change([&](CpuState& s) { s.bc = c.bc; s.af = 0; });
        cpuElapsedCycles(1);
        cpuRun(c.budget);
        EXPECT_EQ(cpuElapsedCycles(0), c.expected) << c.name;
    }
}

TEST_F(RunExitTest, UnrecognisedInstructionStopsOnItsFirstPrefixByte) {
    const std::initializer_list<uint8_t> sequences[] = {
        {0xED, 0x00}, {0xED, 0x6B}, {0xED, 0x70}, {0xED, 0x4C}, {0xED, 0xFF},
        {0xDD, 0x00}, {0xDD, 0x76}, {0xDD, 0xDD, 0x21, 0, 0}, {0xDD, 0xED, 0x45}, {0xDD, 0xFD},
        {0xFD, 0xDD, 0x21, 0, 0}, {0xFD, 0xED, 0x45}, {0xFD, 0xC3, 0, 0},
        {0xDD, 0xCB, 0x05, 0x36}, {0xDD, 0xCB, 0x05, 0x00}, {0xFD, 0xCB, 0x80, 0x07}, {0xFD, 0xCB, 0x00, 0xC7},
    };
    for (const auto& bytes : sequences) {
        // Two NOPs first: the stop comes mid-run, and the NOPs are charged.
        code(0x0600, {0x00, 0x00});
        poke(0x0602, bytes);
        poke(0x0602 + static_cast<uint16_t>(bytes.size()), {0x00, 0x00, 0x00, 0x00});
        const CpuState before = state();
        cpuElapsedCycles(1);
        EXPECT_EQ(cpuRun(1000), 0x0602u) << "first byte " << int(*bytes.begin()) << " " << int(bytes.begin()[1]);
        CpuState after = state();
        EXPECT_EQ(after.pc, 0x0602);
        EXPECT_EQ(cpuElapsedCycles(1), 8u);
        EXPECT_EQ(cpuCyclesRemaining(), 992);
        after.pc = before.pc;
        EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);

        // Running again stops at once on the same byte.
        EXPECT_EQ(cpuRun(1000), 0x0602u);
        EXPECT_EQ(cpuElapsedCycles(0), 0u);
    }
}

TEST_F(RunExitTest, UnrecognisedAtTheTopOfMemoryReportsTheWrappedStart) {
    code(0xFFFF, {0xDD});
    poke(0x0000, {0x00});
    EXPECT_EQ(cpuRun(1000), 0xFFFFu);
    EXPECT_EQ(state().pc, 0xFFFF);
}

TEST_F(RunExitTest, ExtraCyclesOfATakenConditionAreChargedWithoutACheck) {
    // NOP, then CALL NZ,0x0800 with Z clear and 10 cycles left: charged 10, then 7 more.
    code(0x0700, {0x00, 0xC4, 0x00, 0x08});
    poke(0x0800, {0x00});
    change([](CpuState& s) { s.af = 0; s.sp = 0x9000; });
    EXPECT_EQ(cpuRun(14), kCpuRunFinished);
    EXPECT_EQ(elapsed(), 21u);
    EXPECT_EQ(state().pc, 0x0800);
    EXPECT_EQ(state().sp, 0x8FFE);
    EXPECT_EQ(cpuCyclesRemaining(), -7 - 4);  // the refused NOP's check subtracted its cost too

    // Stopping on an unrecognised instruction instead shows the overdraft itself.
    poke(0x0800, {0xED, 0x00});
    change([](CpuState& s) { s.pc = 0x0700; s.sp = 0x9000; });
    EXPECT_EQ(cpuRun(14), 0x0800u);
    EXPECT_EQ(cpuCyclesRemaining(), -7);

    // Not taken: 10 only, and the run goes on.
    cpuElapsedCycles(1);
    code(0x0700, {0xCC, 0x00, 0x08, 0x00});  // CALL Z with Z clear; NOP
    EXPECT_EQ(cpuRun(14), kCpuRunFinished);
    EXPECT_EQ(elapsed(), 14u);
    EXPECT_EQ(state().pc, 0x0704);
}

TEST_F(RunExitTest, RepeatingBlockInstructionSettlesItsTimeAfterTheLoop) {
    // LDIR of 3 bytes started with exactly 21 left: it completes, 21 + 63 charged.
    code(0x0000, {0xED, 0xB0, 0xED, 0x00});
    change([](CpuState& s) { s.hl = 0x4000; s.de = 0x5000; s.bc = 3; });
    poke(0x4000, {1, 2, 3});
    EXPECT_EQ(cpuRun(21), 0x0002u);
    EXPECT_EQ(elapsed(), 84u);
    EXPECT_EQ(cpuCyclesRemaining(), -63);
    EXPECT_EQ(memory[0x5002], 3);
}

TEST_F(RunExitTest, ThreeByteInstructionWrapsAtTheTopOfMemory) {
    code(0xFFFE, {0x01, 0x34});  // LD BC,nn with its high byte at 0x0000
    poke(0x0000, {0x12, 0x76});  // ...then HALT at 0x0001
    EXPECT_EQ(cpuRun(1000), kCpuRunFinished);
    EXPECT_EQ(state().bc, 0x1234);
    EXPECT_EQ(state().pc, 0x0002);
    EXPECT_EQ(state().halted, 1u);
}

TEST_F(RunExitTest, EndSliceFromAWriteHandlerEndsTheRunAfterTheInstruction) {
    addMemWrite(0x8000, 0x8FFF);
    duringHandler = [] { cpuEndSlice(); };
    code(0x0000, {0x77, 0x00, 0x00});  // LD (HL),A; NOP; NOP
    change([](CpuState& s) { s.hl = 0x8000; });
    EXPECT_EQ(cpuRun(1000), kCpuRunFinished);
    EXPECT_EQ(state().pc, 0x0001);
    EXPECT_EQ(elapsed(), 7u);
    ASSERT_EQ(calls.size(), 1u);
}

TEST_F(RunExitTest, EndSliceDuringABlockInstructionLetsItFinish) {
    addMemWrite(0x5000, 0x5FFF);
    duringHandler = [] { cpuEndSlice(); };
    code(0x0000, {0xED, 0xB0, 0x00});  // LDIR; NOP
    change([](CpuState& s) { s.hl = 0x4000; s.de = 0x5000; s.bc = 4; });
    EXPECT_EQ(cpuRun(100000), kCpuRunFinished);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(state().bc, 0);
    EXPECT_EQ(state().pc, 0x0002);
    EXPECT_EQ(elapsed(), 21u + 84u);
}

}  // namespace
}  // namespace enginetest
