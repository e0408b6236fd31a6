// Maskable and non-maskable interrupt requests made between runs.
#include "cpu_engine/engine_fixture.h"

namespace enginetest {
namespace {

// Drives cpuInterrupt and cpuNmi between runs and checks the outcome in the register record and
// the raw image. enable() puts the core in a state that accepts a maskable request, and
// stackedWord() reads back the return address that acceptance pushed. cpuInterrupt returns 0 for a
// request it takes and -1 for one it refuses. A taken request sets interruptActive, which blocks
// the next one, so a second acceptance needs enable(), RETI, EI or an NMI in between.
class InterruptTest : public EngineTest {
protected:
    // Interrupts enabled, nothing in service, pc and sp at recognisable places.
    void enable(uint32_t mode = 1) {
        change([&](CpuState& s) {
            s.interruptsEnabled = 1;
            s.interruptActive = 0;
            s.interruptMode = mode;
            s.pc = 0x1234;
            s.sp = 0x8000;
        });
    }
    // The cast wraps the high byte's address, so a word stacked at 0xFFFF takes its high byte from
    // 0x0000.
    uint16_t stackedWord(uint16_t sp) const {
        return static_cast<uint16_t>(memory[sp] | (memory[static_cast<uint16_t>(sp + 1)] << 8));
    }
};

TEST_F(InterruptTest, RefusedWhileDisabledOrInServiceAndChangesNothingButHalted) {
    struct Case {
        const char* name;
        uint32_t enabled, active;
    } cases[] = {{"disabled", 0, 0}, {"in service", 1, 1}, {"disabled, flag left active", 0, 1}};
    for (const Case& c : cases) {
        change([&](CpuState& s) {
            s.interruptsEnabled = c.enabled;
            s.interruptActive = c.active;
            // Set again for every case, because even a refused request clears it.
            s.halted = 1;
            s.pc = 0x1234;
            s.sp = 0x8000;
        });
        const std::vector<uint8_t> image = memory;
        EXPECT_EQ(cpuInterrupt(0xFF), -1) << c.name;
        CpuState s = state();
        EXPECT_EQ(s.halted, 0u) << c.name;
        EXPECT_EQ(s.pc, 0x1234) << c.name;
        EXPECT_EQ(s.sp, 0x8000) << c.name;
        EXPECT_EQ(s.interruptActive, c.active) << c.name;
        EXPECT_EQ(memory, image) << c.name;
    }
}

TEST_F(InterruptTest, AcceptedOnceUntilEiDiOrRetiClearsTheServiceFlag) {
    enable();
    EXPECT_EQ(cpuInterrupt(0), 0);
    EXPECT_EQ(state().interruptActive, 1u);
    EXPECT_EQ(state().interruptsEnabled, 1u);
    EXPECT_EQ(cpuInterrupt(0), -1);

    // The routine at 0x0038 returns with RETI; the next request is accepted again.
    poke(0x0038, {0xED, 0x4D});
    // 14 cycles is exactly one RETI, so the run stops on the return address before anything at
    // 0x1234 executes.
    EXPECT_EQ(cpuRun(14), kCpuRunFinished);
    EXPECT_EQ(state().pc, 0x1234);
    EXPECT_EQ(state().interruptActive, 0u);
    EXPECT_EQ(cpuInterrupt(0), 0);

    // RETN leaves the service flag set; EI clears it at once.
    poke(0x0038, {0xED, 0x45});
    // RETN comes back to 0x1234, so the EI has to be waiting there.
    poke(0x1234, {0xFB});
    cpuRun(14);
    EXPECT_EQ(state().pc, 0x1234);
    EXPECT_EQ(cpuInterrupt(0), -1);
    cpuRun(4);  // EI
    EXPECT_EQ(cpuInterrupt(0), 0);
}

TEST_F(InterruptTest, AcceptanceChargesNothingAndKeepsModeEnableAndR) {
    enable(2);
    change([](CpuState& s) { s.r = 0x5D; s.i = 0x40; });
    cpuRun(0);
    const uint32_t before = elapsed();
    const int32_t remaining = cpuCyclesRemaining();
    ASSERT_EQ(cpuInterrupt(0x10), 0);
    EXPECT_EQ(elapsed(), before);
    EXPECT_EQ(cpuCyclesRemaining(), remaining);
    EXPECT_EQ(state().interruptMode, 2u);
    EXPECT_EQ(state().interruptsEnabled, 1u);
    // A real Z80 advances R and spends cycles on the acknowledge; this core does neither.
    EXPECT_EQ(state().r, 0x5D);
}

TEST_F(InterruptTest, ModesZeroAndOneContinueAtIntAddressWhateverTheData) {
    for (uint32_t mode : {0u, 1u}) {
        for (uint32_t data : {0x00u, 0xC7u, 0xFFu, 0x1234u}) {
            // Repeated for each pair: it clears the service flag left by the previous acceptance
            // and puts sp back to 0x8000.
            enable(mode);
            change([](CpuState& s) { s.intAddress = 0x2468; });
            ASSERT_EQ(cpuInterrupt(data), 0);
            EXPECT_EQ(state().pc, 0x2468) << "mode " << mode << " data " << data;
            EXPECT_EQ(state().sp, 0x7FFE);
            EXPECT_EQ(stackedWord(0x7FFE), 0x1234);
        }
    }
}

TEST_F(InterruptTest, ModeTwoReadsTheVectorAtTheOddAddressAsGiven) {
    enable(2);
    change([](CpuState& s) { s.i = 0x40; });
    poke(0x4032, {0x11, 0x22});
    // Overwrites the 0x22, leaving 11 33 44 from 0x4032. Dropping bit 0 of the vector address
    // would give 0x3311 instead of 0x4433.
    poke(0x4033, {0x33, 0x44});  // the odd byte starts its own word
    ASSERT_EQ(cpuInterrupt(0x33), 0);
    EXPECT_EQ(state().pc, 0x4433);

    // The vector word wraps at the top of memory; only the low 8 bits of data count.
    enable(2);
    change([](CpuState& s) { s.i = 0xFF; });
    poke(0xFFFF, {0x78});
    poke(0x0000, {0x56});
    // 0x1FF is cut to 0xFF, so the vector is at 0xFFFF: low byte 0x78 there, high byte 0x56 from
    // 0x0000.
    ASSERT_EQ(cpuInterrupt(0x1FF), 0);
    EXPECT_EQ(state().pc, 0x5678);
}

TEST_F(InterruptTest, PushWrapsAtTheTopOfMemoryAndBypassesTheHandlers) {
    addMemWrite(0x0000, 0xFFFE);
    addMemRead(0x0000, 0xFFFE);
    enable(2);
    change([](CpuState& s) {
        s.sp = 0x0001;
        s.pc = 0xABCD;
        s.i = 0x12;
    });
    poke(0x1200, {0x00, 0x30});
    ASSERT_EQ(cpuInterrupt(0x00), 0);
    // 0x0001 - 2 wraps to 0xFFFF, which takes the low byte. The listed ranges stop at 0xFFFE, so
    // the high byte at 0x0000 and the vector read are what prove the bypass.
    EXPECT_EQ(memory[0xFFFF], 0xCD);
    EXPECT_EQ(memory[0x0000], 0xAB);
    EXPECT_EQ(state().sp, 0xFFFF);
    EXPECT_EQ(state().pc, 0x3000);
    EXPECT_TRUE(calls.empty());
}

TEST_F(InterruptTest, RefusedRequestWakesAHaltedCpuAfterItsHalt) {
    code(0x0100, {0x76, 0x3C});  // HALT; INC A
    EXPECT_EQ(cpuRun(1000), kCpuRunFinished);
    EXPECT_EQ(state().halted, 1u);
    EXPECT_EQ(state().pc, 0x0101);

    // Refused because interrupts are off after the reset in SetUp, yet it still clears halted.
    EXPECT_EQ(cpuInterrupt(0), -1);
    EXPECT_EQ(cpuRun(4), kCpuRunFinished);
    EXPECT_EQ(state().af >> 8, 1);  // INC A ran
}

TEST_F(InterruptTest, AcceptedRequestPushesTheAddressAfterTheHalt) {
    enable();
    // Must follow enable(), which would otherwise move pc to 0x1234.
    code(0x0100, {0x76});
    cpuRun(1000);
    ASSERT_EQ(cpuInterrupt(0), 0);
    EXPECT_EQ(state().halted, 0u);
    EXPECT_EQ(stackedWord(state().sp), 0x0101);
}

TEST_F(InterruptTest, NmiIsAlwaysTakenAndEndsTheServiceState) {
    enable();
    ASSERT_EQ(cpuInterrupt(0), 0);  // now in service, at 0x0038
    change([](CpuState& s) {
        s.halted = 1;
        s.nmiAddress = 0x0500;
    });
    const uint16_t sp = state().sp;
    EXPECT_EQ(cpuNmi(), 0);
    CpuState s = state();
    EXPECT_EQ(s.pc, 0x0500);
    EXPECT_EQ(s.sp, static_cast<uint16_t>(sp - 2));
    EXPECT_EQ(stackedWord(s.sp), 0x0038);
    EXPECT_EQ(s.halted, 0u);
    EXPECT_EQ(s.interruptActive, 0u);
    // Unlike a real Z80, which clears IFF1 on an NMI, the core leaves the enable flag alone.
    EXPECT_EQ(s.interruptsEnabled, 1u);
    EXPECT_EQ(cpuInterrupt(0), 0);  // the NMI routine can take a maskable interrupt

    // With interrupts disabled the NMI is still taken, and they stay disabled.
    change([](CpuState& s) { s.interruptsEnabled = 0; });
    // The request accepted just above left pc at 0x0038 and the service flag set, so reaching
    // 0x0500 again shows that neither state holds back an NMI.
    EXPECT_EQ(cpuNmi(), 0);
    EXPECT_EQ(state().interruptsEnabled, 0u);
    EXPECT_EQ(state().pc, 0x0500);
}

}  // namespace
}  // namespace enginetest
