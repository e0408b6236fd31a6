// The board's special addresses: the handlers the CPU core calls for them, the
// four handler lists, and the process-wide board state the handlers reach.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

extern uint8_t frameInterruptLatch;  // nonzero: deliver the frame interrupt after this slice
extern uint8_t interruptVector;      // data-bus byte of the frame interrupt (port 0)
extern uint8_t* boardMemory;         // the Board's memory, once the CpuDriver exists
extern uint8_t* boardDirtyMemory;    // the Board's dirtyMemory, once the CpuDriver exists
extern CpuState initialCpuState;

extern const MemReadRange boardMemReadList[];
extern const MemWriteRange boardMemWriteList[];
extern const PortReadRange boardPortReadList[];
extern const PortWriteRange boardPortWriteList[];

uint32_t readInputPort(uint32_t address, const MemReadRange* entry);
void writeVideo(uint32_t address, uint32_t value, const MemWriteRange* entry);
void writeInterruptLatch(uint32_t address, uint32_t value, const MemWriteRange* entry);
void ignoreWrite(uint32_t address, uint32_t value, const MemWriteRange* entry);
void writeInterruptVector(uint32_t port, uint32_t value, const PortWriteRange* entry);
