// The CpuDriver and the board's handlers driven through the CPU core with
// small hand-assembled programs.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/bus_handlers.h"
#include "board/cpu_driver.h"
#include "board/program_stop.h"
#include "board/rom_set_fixture.h"
#include "cpu/cpu.h"

namespace {

constexpr uint8_t HALT = 0x76;

class BoardWithCpu : public ::testing::Test {
protected:
    RomSetFixture roms;
    Board board{roms.path()};
    CpuDriver* driver = nullptr;

    void SetUp() override {
        frameInterruptLatch = 1;
        interruptVector = 0;
        driver = new CpuDriver(&board);
    }
    void TearDown() override { delete driver; }

    void load(std::initializer_list<uint8_t> program, uint16_t at = 0) {
        std::memcpy(board.memory + at, program.begin(), program.size());
    }

    // Runs the loaded program to its HALT without the frame interrupt.
    void runToHalt() {
        ASSERT_EQ(cpuRun(kCyclesPerFrame), kCpuRunFinished);
        ASSERT_NE(state().halted, 0u) << "program did not reach its HALT";
    }

    static CpuState state() {
        CpuState s;
        cpuGetState(&s);
        return s;
    }
};

TEST_F(BoardWithCpu, ConstructorHandsTheCoreTheBoardAndResetsIt) {
    EXPECT_EQ(boardMemory, board.memory);
    EXPECT_EQ(boardDirtyMemory, board.dirtyMemory);

    const CpuState s = state();
    EXPECT_EQ(s.memoryBase, board.memory);
    EXPECT_EQ(s.memReadList, boardMemReadList);
    EXPECT_EQ(s.memWriteList, boardMemWriteList);
    EXPECT_EQ(s.portReadList, boardPortReadList);
    EXPECT_EQ(s.portWriteList, boardPortWriteList);
    EXPECT_EQ(s.pc, 0);
    EXPECT_EQ(s.intAddress, 0x0038);
    EXPECT_EQ(s.ix, 0xFFFF);

    // The record handed in holds the links and nothing else.
    const CpuState& initial = initialCpuState;
    EXPECT_EQ(initial.memoryBase, board.memory);
    const auto* registers = reinterpret_cast<const uint8_t*>(&initial) + offsetof(CpuState, reserved);
    for (size_t i = 0; i < sizeof(CpuState) - offsetof(CpuState, reserved); ++i) EXPECT_EQ(registers[i], 0) << i;
}

TEST_F(BoardWithCpu, VideoWritesMirrorBothWaysAndMarkTheirCell) {
    load({0x3E, 0x55, 0x32, 0x23, 0x41,   // LD A,0x55 ; LD (0x4123),A
          0x3E, 0x66, 0x32, 0x00, 0xC2,   // LD A,0x66 ; LD (0xC200),A
          0x3E, 0x77, 0x32, 0x23, 0x45,   // LD A,0x77 ; LD (0x4523),A
          HALT});
    std::memset(board.dirtyMemory, 0, 1024);
    runToHalt();

    EXPECT_EQ(board.memory[0x4123], 0x55);
    EXPECT_EQ(board.memory[0xC123], 0x55);
    EXPECT_EQ(board.memory[0x4200], 0x66);
    EXPECT_EQ(board.memory[0xC200], 0x66);
    EXPECT_EQ(board.memory[0x4523], 0x77);
    EXPECT_EQ(board.memory[0xC523], 0x77);
    for (int cell = 0; cell < 1024; ++cell)
        EXPECT_EQ(board.dirtyMemory[cell], cell == 0x123 || cell == 0x200 ? 1 : 0) << cell;
}

TEST_F(BoardWithCpu, WriteToFirstInputByteArmsTheLatchWithoutStoring) {
    for (uint8_t value : {0x00, 0x01}) {
        load({0x3E, value, 0x32, 0x00, 0x50, HALT});  // LD A,value ; LD (0x5000),A
        frameInterruptLatch = 0;
        driver->reset();
        runToHalt();
        EXPECT_EQ(frameInterruptLatch, 1) << int(value);
        EXPECT_EQ(board.memory[0x5000], 0xFF) << int(value);
    }
}

// Writes 0xA5 to every address 0x5001-0x50FF.
TEST_F(BoardWithCpu, RegisterAreaWritesAreStoredExceptTheInputBytes) {
    load({0x3E, 0xA5,        // LD A,0xA5
          0x21, 0x01, 0x50,  // LD HL,0x5001
          0x06, 0xFF,        // LD B,255
          0x77,              // loop: LD (HL),A
          0x23,              // INC HL
          0x10, 0xFC,        // DJNZ loop
          HALT});
    const std::vector<uint8_t> before(board.memory, board.memory + 65536);
    runToHalt();
    for (uint32_t a = 0x5001; a <= 0x50FF; ++a) {
        const bool ignored = a == 0x5040 || a >= 0x5070;
        EXPECT_EQ(board.memory[a], ignored ? before[a] : 0xA5) << std::hex << a;
    }
    EXPECT_EQ(board.memory[0x5040], 0xFF);
    EXPECT_EQ(board.memory[0x5080], 0xCD);
    EXPECT_EQ(board.memory[0x50C0], 0xFF);
}

// Copies 0x5000-0x50FF, read through the CPU, to 0x6000-0x60FF.
TEST_F(BoardWithCpu, ReadsOfTheRegisterAreaReturnTheInputBytes) {
    board.memory[0x5000] = 0xDF;  // a key held
    board.memory[0x5040] = 0x7E;
    board.memory[0x5001] = 0x80;  // sound enable, as the program stored it
    board.memory[0x5065] = 0x42;  // a sprite coordinate
    load({0x21, 0x00, 0x50,  // LD HL,0x5000
          0x11, 0x00, 0x60,  // LD DE,0x6000
          0x06, 0x00,        // LD B,0 (256 rounds)
          0x7E,              // loop: LD A,(HL)
          0x12,              // LD (DE),A
          0x23,              // INC HL
          0x13,              // INC DE
          0x10, 0xFA,        // DJNZ loop
          HALT});
    runToHalt();
    for (uint32_t i = 0; i < 256; ++i) {
        const uint8_t expected = i < 0x40 ? 0xDF : i < 0x80 ? 0x7E : i < 0xC0 ? 0xCD : 0xFF;
        EXPECT_EQ(board.memory[0x6000 + i], expected) << std::hex << 0x5000 + i;
    }
    // The snapshot reads memory itself, not through the handler.
    board.snapshotRegisters();
    EXPECT_EQ(board.soundEnabled, 1);
    EXPECT_EQ(board.sprites[5].y, 255 - 0x42);  // slot 2's second coordinate
}

TEST_F(BoardWithCpu, PortZeroSetsTheVectorAndInputsReadFF) {
    load({0x3E, 0x42, 0xD3, 0x00,  // LD A,0x42 ; OUT (0),A
          0x3E, 0x99, 0xD3, 0x01,  // LD A,0x99 ; OUT (1),A
          0xD3, 0xFF,              // OUT (0xFF),A
          0x3E, 0x00, 0xDB, 0x00,  // LD A,0 ; IN A,(0)
          0x32, 0x00, 0x60,        // LD (0x6000),A
          0x3E, 0x00, 0xDB, 0x80,  // LD A,0 ; IN A,(0x80)
          0x32, 0x01, 0x60,        // LD (0x6001),A
          HALT});
    const std::vector<uint8_t> before(board.memory, board.memory + 0x6000);
    runToHalt();
    EXPECT_EQ(interruptVector, 0x42);
    EXPECT_EQ(board.memory[0x6000], 0xFF);
    EXPECT_EQ(board.memory[0x6001], 0xFF);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), board.memory));

    load({0x01, 0x00, 0x12, 0x3E, 0x24, 0xED, 0x79, HALT});  // LD BC,0x1200 ; LD A,0x24 ; OUT (C),A
    driver->reset();
    runToHalt();
    EXPECT_EQ(interruptVector, 0x24);
}

// Interrupt mode 2 with I = 0x30: the vector 0x80 picks the word at 0x3080.
// The main loop counts in HL; the service routine is at 0x2000.
void loadCountingProgram(uint8_t* memory) {
    const uint8_t program[] = {0x31, 0x00, 0x70,  // LD SP,0x7000
                               0x3E, 0x80, 0xD3, 0x00,  // LD A,0x80 ; OUT (0),A
                               0x3E, 0x30, 0xED, 0x47,  // LD A,0x30 ; LD I,A
                               0xED, 0x5E,              // IM 2
                               0xFB,                    // EI
                               0x23,                    // loop: INC HL
                               0x18, 0xFD};             // JR loop
    std::memcpy(memory, program, sizeof program);
    memory[0x3080] = 0x00;
    memory[0x3081] = 0x20;
    const uint8_t service[] = {0x3E, 0x5A, 0x32, 0x00, 0x60, HALT};  // LD A,0x5A ; LD (0x6000),A
    std::memcpy(memory + 0x2000, service, sizeof service);
}

TEST_F(BoardWithCpu, SliceRunsOneFrameThenDeliversTheLatchedInterrupt) {
    loadCountingProgram(board.memory);
    frameInterruptLatch = 1;
    cpuElapsedCycles(1);
    driver->runSlice();
    const uint32_t cycles = cpuElapsedCycles(1);

    const CpuState s = state();
    EXPECT_GE(cycles, 51200u);
    EXPECT_LT(cycles, 51200u + 64u);
    EXPECT_EQ(frameInterruptLatch, 0);
    EXPECT_EQ(s.pc, 0x2000) << "the interrupt goes through the vector written to port 0";
    EXPECT_EQ(s.sp, 0x6FFE);
    // The interrupt came after the whole slice: after 56 cycles of set-up the
    // loop of INC HL (6) and JR (12) ran (51200 - 56) / 18 = 2841.3 rounds.
    EXPECT_GE(s.hl, 2841);
    EXPECT_LE(s.hl, 2842);
    EXPECT_EQ(board.memory[0x6000], 0);

    driver->runSlice();  // the service routine runs; no latch, no interrupt
    EXPECT_EQ(board.memory[0x6000], 0x5A);
    EXPECT_NE(state().halted, 0u);
}

TEST_F(BoardWithCpu, NoInterruptWithoutTheLatch) {
    loadCountingProgram(board.memory);
    frameInterruptLatch = 0;
    driver->runSlice();
    const CpuState s = state();
    EXPECT_TRUE(s.pc == 0x000E || s.pc == 0x000F) << s.pc;
    EXPECT_EQ(s.sp, 0x7000);
    EXPECT_EQ(frameInterruptLatch, 0);
}

// Interrupts are disabled after reset: the request is refused, and the
// latch is cleared all the same, so that frame's interrupt is lost.
TEST_F(BoardWithCpu, RefusedInterruptStillClearsTheLatch) {
    load({0x31, 0x00, 0x70, HALT});  // LD SP,0x7000 ; HALT
    frameInterruptLatch = 1;
    interruptVector = 0x80;
    driver->runSlice();
    EXPECT_EQ(frameInterruptLatch, 0);
    EXPECT_EQ(state().sp, 0x7000);
    EXPECT_EQ(state().interruptActive, 0u);
}

TEST_F(BoardWithCpu, ResetRestartsAHaltedCpuAndKeepsTheBoardState) {
    load({0x3A, 0x00, 0x60,  // LD A,(0x6000)
          0x3C,              // INC A
          0x32, 0x00, 0x60,  // LD (0x6000),A
          0x32, 0x10, 0x40,  // LD (0x4010),A
          HALT});
    frameInterruptLatch = 0;
    driver->runSlice();
    ASSERT_EQ(board.memory[0x6000], 1);
    ASSERT_NE(state().halted, 0u);
    driver->runSlice();
    ASSERT_EQ(board.memory[0x6000], 1) << "a halted CPU stays halted";

    frameInterruptLatch = 1;
    interruptVector = 0x77;
    const std::vector<uint8_t> memoryBefore(board.memory, board.memory + 65536);
    const std::vector<uint8_t> dirtyBefore(board.dirtyMemory, board.dirtyMemory + 1024);
    driver->reset();
    EXPECT_EQ(frameInterruptLatch, 1);
    EXPECT_EQ(interruptVector, 0x77);
    EXPECT_TRUE(std::equal(memoryBefore.begin(), memoryBefore.end(), board.memory));
    EXPECT_TRUE(std::equal(dirtyBefore.begin(), dirtyBefore.end(), board.dirtyMemory));
    EXPECT_EQ(state().pc, 0);
    EXPECT_EQ(state().halted, 0u);
    EXPECT_EQ(state().memoryBase, board.memory);

    driver->runSlice();
    EXPECT_EQ(board.memory[0x6000], 2);
    EXPECT_EQ(board.memory[0xC010], 2) << "the handlers are still in place after reset";
}

class ProgramStopReport : public BoardWithCpu {
protected:
    std::vector<std::string> reports;

    void SetUp() override {
        BoardWithCpu::SetUp();
        setProgramStopListener([this](const ProgramStop& stop) { reports.push_back(describeProgramStop(stop)); });
    }
    void TearDown() override {
        setProgramStopListener(nullptr);
        BoardWithCpu::TearDown();
    }
};

TEST_F(ProgramStopReport, SaysWhereAndWhatTheUnrecognisedInstructionIs) {
    struct Case {
        uint16_t at;
        std::vector<uint8_t> bytes;
        const char* said;
    } cases[] = {
        {0x1234, {0xED, 0x00}, "the program stopped at 0x1234 on an unrecognised instruction: ED 00"},
        {0x0200, {0xDD, 0xCB, 0x05, 0x00}, "the program stopped at 0x0200 on an unrecognised instruction: DD CB 05 00"},
        {0x0300, {0xFD, 0xDD, 0x21}, "the program stopped at 0x0300 on an unrecognised instruction: FD DD"},
        // The second byte wraps round to 0x0000, which holds the JP's opcode.
        {0xFFFF, {0xED}, "the program stopped at 0xFFFF on an unrecognised instruction: ED C3"},
    };
    for (const Case& c : cases) {
        reports.clear();
        driver->reset();
        load({0xC3, static_cast<uint8_t>(c.at), static_cast<uint8_t>(c.at >> 8)});  // JP at
        std::memcpy(board.memory + c.at, c.bytes.data(), c.bytes.size());
        frameInterruptLatch = 0;
        driver->runSlice();
        EXPECT_EQ(state().pc, c.at);
        ASSERT_EQ(reports.size(), 1u) << c.said;
        EXPECT_EQ(reports[0], c.said);
    }
}

TEST_F(ProgramStopReport, OnceForAStopThatInterruptsKeepComingBackToAndAgainAfterAReset) {
    load({0xED, 0x56,            // IM 1
          0xFB,                  // EI
          0xED, 0x00});          // unrecognised
    load({0x21, 0x00, 0x4C,      // LD HL,0x4C00
          0x34,                  // INC (HL): counts the interrupts served
          0xFB,                  // EI
          0xED, 0x4D},           // RETI: back onto the unrecognised instruction
         0x0038);
    board.memory[0x4C00] = 0;
    for (int frame = 0; frame < 4; ++frame) {
        frameInterruptLatch = 1;
        driver->runSlice();
    }
    EXPECT_EQ(board.memory[0x4C00], 3) << "the program served its interrupts while stopped";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "the program stopped at 0x0003 on an unrecognised instruction: ED 00");

    driver->reset();
    frameInterruptLatch = 0;
    driver->runSlice();
    EXPECT_EQ(reports.size(), 2u) << "after the reset the program stopped there again";
}

TEST_F(ProgramStopReport, ProgramThatNeverStopsIsNeverReported) {
    load({0x18, 0xFE});  // JR $
    for (int frame = 0; frame < 3; ++frame) driver->runSlice();
    EXPECT_TRUE(reports.empty());
}

}  // namespace
