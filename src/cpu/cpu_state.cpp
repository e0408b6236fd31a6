// The state record, the cycle counters and the public functions other than
// cpuRun: state exchange, reset and the two interrupt requests.
#include <cstring>

#include "cpu/core_state.h"
#include "cpu/page_map.h"

namespace cpu {

CpuState record{};
std::atomic<uint32_t> elapsedCycles{0};
int32_t cyclesRemaining = 0;
uint32_t runBase = 0;
bool runInProgress = false;
bool recordChangedByHost = false;

namespace {

// Pushes pc as a word straight into the image, as interrupt acceptance does.
void pushPcToImage() {
    uint8_t* memory = record.memoryBase;
    const uint16_t sp = static_cast<uint16_t>(record.sp - 2);
    memory[sp] = static_cast<uint8_t>(record.pc);
    memory[static_cast<uint16_t>(sp + 1)] = static_cast<uint8_t>(record.pc >> 8);
    record.sp = sp;
}

}  // namespace
}  // namespace cpu

using cpu::record;
using cpu::recordChangedByHost;

void* cpuGetState(void* destination) {
    std::memcpy(destination, &record, sizeof(CpuState));
    return destination;
}

const void* cpuSetState(const void* source) {
    std::memcpy(&record, source, sizeof(CpuState));
    recordChangedByHost = true;
    // The lists may be new ones; the map is derived again before it is next used.
    cpu::pageMap.stale = true;
    return source;
}

uint32_t cpuStateSize() { return sizeof(CpuState); }

uint32_t cpuElapsedCycles(int32_t clear) {
    if (cpu::runInProgress) {
        // Called by a handler: the count is derived from the run's base.
        const uint32_t elapsed = cpu::runBase - static_cast<uint32_t>(cpu::cyclesRemaining);
        if (clear != 0) {
            recordChangedByHost = true;
            cpu::runBase = static_cast<uint32_t>(cpu::cyclesRemaining);
        }
        return elapsed;
    }
    if (clear != 0) {
        recordChangedByHost = true;
        return cpu::elapsedCycles.exchange(0);
    }
    return cpu::elapsedCycles.load();
}

void cpuEndSlice() {
    // The counter stays where it is while the budget left becomes 1.
    if (cpu::runInProgress) cpu::runBase -= static_cast<uint32_t>(cpu::cyclesRemaining) - 1;
    cpu::cyclesRemaining = 1;
    recordChangedByHost = true;
}

int32_t cpuCyclesRemaining() { return cpu::cyclesRemaining; }

void cpuSetCycleCounters(uint32_t elapsed, int32_t remaining) {
    recordChangedByHost = true;
    cpu::cyclesRemaining = remaining;
    if (cpu::runInProgress) cpu::runBase = elapsed + static_cast<uint32_t>(remaining);
    else cpu::elapsedCycles.store(elapsed);
}

void cpuReset() {
    recordChangedByHost = true;
    record.halted = 0;
    record.interruptActive = 0;
    record.interruptMode = 0;
    record.interruptsEnabled = 0;
    record.af = record.bc = record.de = record.hl = 0;
    record.afAlt = record.bcAlt = record.deAlt = record.hlAlt = 0;
    record.ix = record.iy = 0xFFFF;
    record.sp = record.pc = 0;
    record.i = record.r = 0;
    record.intAddress = 0x0038;
    record.nmiAddress = 0x0066;
}

int32_t cpuInterrupt(uint32_t data) {
    recordChangedByHost = true;
    // A request wakes a halted CPU even when it is then refused.
    record.halted = 0;
    if (record.interruptsEnabled == 0 || record.interruptActive != 0) return -1;
    record.interruptActive = 1;
    cpu::pushPcToImage();
    if (record.interruptMode >= 2) {
        const uint8_t* memory = record.memoryBase;
        const uint16_t vector = static_cast<uint16_t>((record.i << 8) | (data & 0xFF));
        record.pc = static_cast<uint16_t>(memory[vector] | (memory[static_cast<uint16_t>(vector + 1)] << 8));
    } else {
        record.pc = record.intAddress;
    }
    return 0;
}

int32_t cpuNmi() {
    recordChangedByHost = true;
    record.halted = 0;
    record.interruptActive = 0;
    cpu::pushPcToImage();
    record.pc = record.nmiAddress;
    return 0;
}
