// The board's special addresses. The handlers are plain functions called from
// inside the CPU loop, so the state they touch is process-wide and each one is
// a few masked accesses with no checks.
#include "board/bus_handlers.h"

uint8_t frameInterruptLatch = 1;  // the first slice ends with an interrupt request
uint8_t interruptVector = 0;
uint8_t* boardMemory = nullptr;
uint8_t* boardDirtyMemory = nullptr;
CpuState initialCpuState = {};

constexpr uint32_t kMemListEnd = 0xFFFFFFFF;
constexpr uint16_t kPortListEnd = 0xFFFF;

const MemReadRange boardMemReadList[] = {
    {0x5000, 0x50FF, readInputPort, nullptr},
    {kMemListEnd, kMemListEnd, nullptr, nullptr},
};

// Video memory first: it takes by far the most writes.
const MemWriteRange boardMemWriteList[] = {
    {0x4000, 0x47FF, writeVideo, nullptr},
    {0x5000, 0x5000, writeInterruptLatch, nullptr},
    {0x5040, 0x5040, ignoreWrite, nullptr},
    {0x5070, 0x50FF, ignoreWrite, nullptr},
    {0xC000, 0xC7FF, writeVideo, nullptr},
    {kMemListEnd, kMemListEnd, nullptr, nullptr},
};

const PortReadRange boardPortReadList[] = {
    {kPortListEnd, kPortListEnd, nullptr, nullptr},
};

const PortWriteRange boardPortWriteList[] = {
    {0, 0, writeInterruptVector, nullptr},
    {kPortListEnd, kPortListEnd, nullptr, nullptr},
};

// The four input bytes sit at 0x5000, 0x5040, 0x5080 and 0x50C0; every address
// of 0x5000-0x50FF reads the one of its 64-byte quarter.
uint32_t readInputPort(uint32_t address, const MemReadRange*) {
    return boardMemory[address & 0x50C0];
}

// Video memory appears at 0x4000-0x47FF and again at 0xC000-0xC7FF: both copies
// get the byte. Code and colour of a cell share one redraw flag.
void writeVideo(uint32_t address, uint32_t value, const MemWriteRange*) {
    const uint8_t byte = static_cast<uint8_t>(value);
    boardMemory[address & 0x7FFF] = byte;
    boardMemory[(address | 0x8000) & 0xFFFF] = byte;
    boardDirtyMemory[address & 0x3FF] = 1;
}

// Any write to 0x5000 arms the frame interrupt; the input byte there stays.
void writeInterruptLatch(uint32_t, uint32_t, const MemWriteRange*) {
    frameInterruptLatch = 1;
}

void ignoreWrite(uint32_t, uint32_t, const MemWriteRange*) {}

void writeInterruptVector(uint32_t, uint32_t value, const PortWriteRange*) {
    interruptVector = static_cast<uint8_t>(value);
}
