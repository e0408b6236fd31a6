// The parts of the board's address space, as the debugger names addresses:
// an address is told as a label plus an offset only within the label's own
// part (a label in the program ROM never names a byte of video RAM).
#pragma once

#include <cstdint>

// The first address of the part `address` lies in.
uint16_t memoryRegionStart(uint16_t address);
