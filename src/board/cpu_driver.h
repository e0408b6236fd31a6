// Ties the CPU core to the Board: hands it the board's memory and handler lists,
// and runs one frame of CPU time followed by the frame interrupt.
#pragma once

#include <cstdint>

class Board;

// 3.072 MHz divided by 60 frames per second.
constexpr int32_t kCyclesPerFrame = 51200;

class CpuDriver {
public:
    explicit CpuDriver(Board* board);
    ~CpuDriver() = default;

    void runSlice();  // one frame of CPU time, then the frame interrupt when latched
    void reset();     // the CPU only; memory and latches keep their values

private:
    Board* board;
};
