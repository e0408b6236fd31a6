#include "debugger/memory_regions.h"

namespace {

// The first address of each part, in order: program ROM, tile codes, colour
// sets, work RAM, sprite slots, the input and sound registers, plain memory,
// the second window onto video memory, plain memory again.
constexpr uint16_t kRegionStarts[] = {0x0000, 0x4000, 0x4400, 0x4800, 0x4FF0, 0x5000, 0x5100, 0xC000, 0xC800};

}  // namespace

uint16_t memoryRegionStart(uint16_t address) {
    uint16_t start = 0;
    for (uint16_t candidate : kRegionStarts)
        if (candidate <= address) start = candidate;
    return start;
}
