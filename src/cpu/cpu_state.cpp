// The state record, the cycle counters and the public functions other than
// cpuRun: state exchange, reset and the two interrupt requests.
#include <cstring>

#include "cpu/core_state.h"
#include "cpu/page_map.h"

namespace cpu {

KELVORAN_PER_THREAD Core threadCore{};

Core& thisThreadsCore() { return threadCore; }

namespace {

// Pushes pc as a word straight into the image, as interrupt acceptance does.
void pushPcToImage() {
    uint8_t* memory = threadCore.record.memoryBase;
    const uint16_t sp = static_cast<uint16_t>(threadCore.record.sp - 2);
    memory[sp] = static_cast<uint8_t>(threadCore.record.pc);
    memory[static_cast<uint16_t>(sp + 1)] = static_cast<uint8_t>(threadCore.record.pc >> 8);
    threadCore.record.sp = sp;
}

}  // namespace
}  // namespace cpu

using cpu::threadCore;

void* cpuGetState(void* destination) {
    std::memcpy(destination, &threadCore.record, sizeof(CpuState));
    return destination;
}

const void* cpuSetState(const void* source) {
    std::memcpy(&threadCore.record, source, sizeof(CpuState));
    threadCore.recordChangedByHost = true;
    // The lists may be new ones; the map is derived again before it is next used.
    threadCore.pageMap.stale = true;
    return source;
}

uint32_t cpuStateSize() { return sizeof(CpuState); }

uint32_t cpuElapsedCycles(int32_t clear) {
    if (threadCore.runInProgress) {
        // Called by a handler: the count is derived from the run's base.
        const uint32_t elapsed = threadCore.runBase - static_cast<uint32_t>(threadCore.cyclesRemaining);
        if (clear != 0) {
            threadCore.recordChangedByHost = true;
            threadCore.runBase = static_cast<uint32_t>(threadCore.cyclesRemaining);
        }
        return elapsed;
    }
    if (clear != 0) {
        threadCore.recordChangedByHost = true;
        return threadCore.elapsedCycles.exchange(0);
    }
    return threadCore.elapsedCycles.load();
}

void cpuEndSlice() {
    // The counter stays where it is while the budget left becomes 1.
    if (threadCore.runInProgress) threadCore.runBase -= static_cast<uint32_t>(threadCore.cyclesRemaining) - 1;
    threadCore.cyclesRemaining = 1;
    threadCore.recordChangedByHost = true;
}

int32_t cpuCyclesRemaining() { return threadCore.cyclesRemaining; }

void cpuSetCycleCounters(uint32_t elapsed, int32_t remaining) {
    threadCore.recordChangedByHost = true;
    threadCore.cyclesRemaining = remaining;
    if (threadCore.runInProgress) threadCore.runBase = elapsed + static_cast<uint32_t>(remaining);
    else threadCore.elapsedCycles.store(elapsed);
}

void cpuReset() {
    threadCore.recordChangedByHost = true;
    threadCore.record.halted = 0;
    threadCore.record.interruptActive = 0;
    threadCore.record.interruptMode = 0;
    threadCore.record.interruptsEnabled = 0;
    threadCore.record.af = threadCore.record.bc = threadCore.record.de = threadCore.record.hl = 0;
    threadCore.record.afAlt = threadCore.record.bcAlt = threadCore.record.deAlt = threadCore.record.hlAlt = 0;
    threadCore.record.ix = threadCore.record.iy = 0xFFFF;
    threadCore.record.sp = threadCore.record.pc = 0;
    threadCore.record.i = threadCore.record.r = 0;
    threadCore.record.intAddress = 0x0038;
    threadCore.record.nmiAddress = 0x0066;
}

int32_t cpuInterrupt(uint32_t data) {
    threadCore.recordChangedByHost = true;
    // A request wakes a halted CPU even when it is then refused.
    threadCore.record.halted = 0;
    if (threadCore.record.interruptsEnabled == 0 || threadCore.record.interruptActive != 0) return -1;
    threadCore.record.interruptActive = 1;
    cpu::pushPcToImage();
    if (threadCore.record.interruptMode >= 2) {
        const uint8_t* memory = threadCore.record.memoryBase;
        const uint16_t vector = static_cast<uint16_t>((threadCore.record.i << 8) | (data & 0xFF));
        threadCore.record.pc = static_cast<uint16_t>(memory[vector] | (memory[static_cast<uint16_t>(vector + 1)] << 8));
    } else {
        threadCore.record.pc = threadCore.record.intAddress;
    }
    return 0;
}

int32_t cpuNmi() {
    threadCore.recordChangedByHost = true;
    threadCore.record.halted = 0;
    threadCore.record.interruptActive = 0;
    cpu::pushPcToImage();
    threadCore.record.pc = threadCore.record.nmiAddress;
    return 0;
}
