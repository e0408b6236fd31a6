// Hands the CPU core the board's memory and handler lists, and runs the CPU
// one frame at a time, each frame ending with the frame interrupt when latched.
#include "board/cpu_driver.h"

#include "board/board.h"
#include "board/bus_handlers.h"
#include "board/program_stop.h"
#include "cpu/cpu.h"

CpuDriver::CpuDriver(Board* board) : board(board) {
    boardMemory = board->memory;
    boardDirtyMemory = board->dirtyMemory;
    initialCpuState.memoryBase = board->memory;
    initialCpuState.memReadList = boardMemReadList;
    initialCpuState.memWriteList = boardMemWriteList;
    initialCpuState.portReadList = boardPortReadList;
    initialCpuState.portWriteList = boardPortWriteList;
    cpuSetState(&initialCpuState);
    cpuReset();
}

// A refused interrupt (disabled, or one still being serviced) is lost: the
// latch is cleared either way, as on the board.
void CpuDriver::runSlice() {
    noteRunResult(sliceRunner != nullptr ? sliceRunner(kCyclesPerFrame, sliceRunnerContext)
                                         : cpuRun(kCyclesPerFrame));
    if (frameInterruptLatch != 0) {
        cpuInterrupt(interruptVector);
        frameInterruptLatch = 0;
    }
}

void CpuDriver::reset() {
    cpuReset();
    stoppedAt.reset();
}

// The program keeps running into the same instruction until something moves it
// on; that is one stop, told once. A slice that runs to its end, a stop at
// another address or a reset starts afresh.
void CpuDriver::noteRunResult(uint32_t result) {
    if (result == kCpuRunFinished) {
        stoppedAt.reset();
        return;
    }
    const auto address = static_cast<uint16_t>(result);
    if (stoppedAt == address) return;
    stoppedAt = address;
    reportProgramStop(programStopAt(board->memory, address));
}
