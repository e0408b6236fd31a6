// State exchange, the register block layout, reset values and the counters.
#include <cstddef>
#include <cstring>
#include <vector>

#include "cpu_engine/engine_fixture.h"

namespace enginetest {
namespace {

TEST(StateLayout, SizeAndRegisterBlockOffsets) {
    EXPECT_EQ(cpuStateSize(), sizeof(CpuState));
    EXPECT_EQ(cpuStateSize(), 5 * sizeof(void*) + 4 + 46);

    const size_t start = offsetof(CpuState, interruptActive);
    struct Field {
        const char* name;
        size_t offset;
        size_t expected;
    } fields[] = {
        {"interruptActive", offsetof(CpuState, interruptActive), 0},
        {"interruptMode", offsetof(CpuState, interruptMode), 4},
        {"interruptsEnabled", offsetof(CpuState, interruptsEnabled), 8},
        {"halted", offsetof(CpuState, halted), 12},
        {"af", offsetof(CpuState, af), 16},
        {"bc", offsetof(CpuState, bc), 18},
        {"de", offsetof(CpuState, de), 20},
        {"hl", offsetof(CpuState, hl), 22},
        {"afAlt", offsetof(CpuState, afAlt), 24},
        {"bcAlt", offsetof(CpuState, bcAlt), 26},
        {"deAlt", offsetof(CpuState, deAlt), 28},
        {"hlAlt", offsetof(CpuState, hlAlt), 30},
        {"ix", offsetof(CpuState, ix), 32},
        {"iy", offsetof(CpuState, iy), 34},
        {"sp", offsetof(CpuState, sp), 36},
        {"pc", offsetof(CpuState, pc), 38},
        {"nmiAddress", offsetof(CpuState, nmiAddress), 40},
        {"intAddress", offsetof(CpuState, intAddress), 42},
        {"i", offsetof(CpuState, i), 44},
        {"r", offsetof(CpuState, r), 45},
    };
    for (const Field& field : fields) EXPECT_EQ(field.offset - start, field.expected) << field.name;
    EXPECT_EQ(offsetof(CpuState, reserved) + 4, start);
}

TEST(StateLayout, FlagsAreTheLowByteOfAf) {
    CpuState s{};
    s.af = 0x12FF;  // A = 0x12, F = 0xFF
    const auto* bytes = reinterpret_cast<const uint8_t*>(&s);
    EXPECT_EQ(bytes[offsetof(CpuState, af)], 0xFF);
    EXPECT_EQ(bytes[offsetof(CpuState, af) + 1], 0x12);
}

// Every byte of the block, links and reserved word included, goes in and comes
// out unchanged.
TEST(StateExchange, GetAfterSetReturnsTheSameBlock) {
    std::vector<uint8_t> in(cpuStateSize()), out(cpuStateSize(), 0);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7 + 3);
    EXPECT_EQ(cpuSetState(in.data()), in.data());
    EXPECT_EQ(cpuGetState(out.data()), out.data());
    EXPECT_EQ(in, out);

    // ...and a round trip through a host copy changes nothing.
    std::vector<uint8_t> again(cpuStateSize(), 0);
    cpuSetState(out.data());
    cpuGetState(again.data());
    EXPECT_EQ(in, again);
}

class ResetTest : public EngineTest {};

TEST_F(ResetTest, SetsRegistersAndLeavesLinksAndCountersAlone) {
    // Something in every field, and a run so that both counters hold values.
    code(0x0000, {0x00, 0x00, 0x00});
    cpuRun(10);  // two NOPs fit, the third does not: cyclesRemaining ends at -2
    const uint32_t elapsedBefore = elapsed();
    const int32_t remainingBefore = cpuCyclesRemaining();
    change([](CpuState& s) {
        s.reserved = 0xCAFEF00D;
        s.interruptActive = s.interruptMode = s.interruptsEnabled = s.halted = 1;
        s.af = s.bc = s.de = s.hl = 0x1111;
        s.afAlt = s.bcAlt = s.deAlt = s.hlAlt = 0x2222;
        s.ix = s.iy = 0x3333;
        s.sp = s.pc = 0x4444;
        s.nmiAddress = s.intAddress = 0x5555;
        s.i = s.r = 0x66;
    });
    const CpuState before = state();

    cpuReset();

    const CpuState s = state();
    EXPECT_EQ(s.memoryBase, before.memoryBase);
    EXPECT_EQ(s.memReadList, before.memReadList);
    EXPECT_EQ(s.memWriteList, before.memWriteList);
    EXPECT_EQ(s.portReadList, before.portReadList);
    EXPECT_EQ(s.portWriteList, before.portWriteList);
    EXPECT_EQ(s.reserved, 0xCAFEF00Du);
    EXPECT_EQ(s.interruptActive, 0u);
    EXPECT_EQ(s.interruptMode, 0u);
    EXPECT_EQ(s.interruptsEnabled, 0u);
    EXPECT_EQ(s.halted, 0u);
    for (uint16_t pair : {s.af, s.bc, s.de, s.hl, s.afAlt, s.bcAlt, s.deAlt, s.hlAlt, s.sp, s.pc}) EXPECT_EQ(pair, 0);
    EXPECT_EQ(s.ix, 0xFFFF);
    EXPECT_EQ(s.iy, 0xFFFF);
    EXPECT_EQ(s.i, 0);
    EXPECT_EQ(s.r, 0);
    EXPECT_EQ(s.intAddress, 0x0038);
    EXPECT_EQ(s.nmiAddress, 0x0066);
    EXPECT_EQ(elapsed(), elapsedBefore);
    EXPECT_EQ(cpuCyclesRemaining(), remainingBefore);
    EXPECT_EQ(remainingBefore, -2);
}

TEST_F(ResetTest, SetStateLeavesTheCountersAlone) {
    code(0x0000, {0x00, 0x00});
    cpuRun(8);
    const int32_t remaining = cpuCyclesRemaining();
    CpuState s = state();
    s.pc = 0x1234;
    cpuSetState(&s);  // the counters belong to the core, not to the record
    EXPECT_EQ(elapsed(), 8u);
    EXPECT_EQ(cpuCyclesRemaining(), remaining);
}

class CounterTest : public EngineTest {};

TEST_F(CounterTest, ElapsedCyclesAccumulatesAcrossRunsUntilCleared) {
    code(0x0000, {0x00, 0x00, 0x00, 0x00, 0x00});  // NOPs
    cpuRun(8);
    cpuRun(4);
    EXPECT_EQ(cpuElapsedCycles(0), 12u);
    EXPECT_EQ(cpuElapsedCycles(0), 12u);  // reading alone does not clear
    EXPECT_EQ(cpuElapsedCycles(1), 12u);
    EXPECT_EQ(cpuElapsedCycles(0), 0u);
    cpuRun(4);
    EXPECT_EQ(cpuElapsedCycles(-5), 4u);  // any nonzero argument clears
    EXPECT_EQ(cpuElapsedCycles(0), 0u);
}

// A handler sees the counter as of the end of its instruction's charge, and a
// clear or an end of slice made there carries on from that point.
TEST_F(CounterTest, InsideAHandlerTheCounterIsCurrentAndClearsAndEndsFromThere) {
    addMemWrite(0x8000, 0x8FFF);
    code(0x0000, {0x00, 0x77, 0x00, 0x77, 0x00, 0x77, 0x00});  // NOP; LD (HL),A; ... x3; NOP
    change([](CpuState& s) { s.hl = 0x8000; });
    std::vector<uint32_t> cleared;
    duringHandler = [&] {
        if (calls.size() == 1) cleared.push_back(cpuElapsedCycles(1));
        if (calls.size() == 3) cpuEndSlice();
    };
    EXPECT_EQ(cpuRun(1000), kCpuRunFinished);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].elapsedSeen, 11u);
    EXPECT_EQ(cleared, std::vector<uint32_t>{11u});
    EXPECT_EQ(calls[1].elapsedSeen, 11u);  // NOP + LD (HL),A since the clear
    EXPECT_EQ(calls[2].elapsedSeen, 22u);
    EXPECT_EQ(cpuElapsedCycles(0), 22u);  // the slice ended after the third store
    EXPECT_EQ(cpuCyclesRemaining(), 1 - 4);  // the refused NOP leaves its overdraft
    EXPECT_EQ(state().pc, 0x0006);
}

TEST_F(CounterTest, EndSliceBetweenRunsHasNoEffect) {
    code(0x0000, {0x00, 0x00, 0x00, 0x00});
    cpuEndSlice();
    EXPECT_EQ(cpuRun(12), kCpuRunFinished);
    EXPECT_EQ(elapsed(), 12u);
    EXPECT_EQ(state().pc, 3);
}

}  // namespace
}  // namespace enginetest
