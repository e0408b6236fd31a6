// Ties the CPU core to the Board: hands it the board's memory and handler lists,
// and runs one frame of CPU time followed by the frame interrupt. When a run
// comes back from an unrecognised instruction, the stop is reported once
// (board/program_stop.h).
#pragma once

#include <cstdint>
#include <optional>

class Board;

// 3.072 MHz divided by 60 frames per second.
constexpr int32_t kCyclesPerFrame = 51200;

class CpuDriver {
public:
    explicit CpuDriver(Board* board);
    ~CpuDriver() = default;

    void runSlice();  // one frame of CPU time, then the frame interrupt when latched
    void reset();     // the CPU only; memory and latches keep their values

    // Runs the frame's CPU time in place of cpuRun, with cpuRun's results
    // (a debugger, debugger/debugger.h); null puts cpuRun back.
    using SliceRunner = uint32_t (*)(int32_t budget, void* context);
    void setSliceRunner(SliceRunner runner, void* context) {
        sliceRunner = runner;
        sliceRunnerContext = context;
    }

private:
    void noteRunResult(uint32_t result);

    Board* board;
    SliceRunner sliceRunner = nullptr;
    void* sliceRunnerContext = nullptr;
    // Where the program is stopped, while every slice keeps coming back from
    // the same unrecognised instruction (an interrupt may run in between).
    std::optional<uint16_t> stoppedAt;
};
