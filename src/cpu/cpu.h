// Public face of the Z80 core: one process-wide CPU, driven by a host that owns
// the 64 KB memory image and four handler lists through which data accesses pass.
//
// The core is a standalone static library (kelvoran_cpu): this header depends on
// nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>

struct MemReadRange;
struct MemWriteRange;
struct PortReadRange;
struct PortWriteRange;

// Handler contracts. The entry argument points at the list entry that matched,
// which is how a handler reaches its `user` pointer. During a call the record
// is current except for af: A and F stay with the core and survive the call
// unchanged.
using MemReadHandler = uint32_t (*)(uint32_t address, const MemReadRange* entry);
using MemWriteHandler = void (*)(uint32_t address, uint32_t value, const MemWriteRange* entry);
using PortReadHandler = uint32_t (*)(uint32_t port, const PortReadRange* entry);
using PortWriteHandler = void (*)(uint32_t port, uint32_t value, const PortWriteRange* entry);

#pragma pack(push, 1)

// A memory list entry covers low..high inclusive (low 16 bits of each take part).
// An entry whose low has 0xFFFF in its low 16 bits ends the list.
struct MemReadRange {
    uint32_t low;
    uint32_t high;
    MemReadHandler handler;
    void* user;
};

struct MemWriteRange {
    uint32_t low;
    uint32_t high;
    MemWriteHandler handler;
    void* user;
};

// A port list entry covers low..high inclusive; low == 0xFFFF ends the list.
struct PortReadRange {
    uint16_t low;
    uint16_t high;
    PortReadHandler handler;
    void* user;
};

struct PortWriteRange {
    uint16_t low;
    uint16_t high;
    PortWriteHandler handler;
    void* user;
};

// The state record, exchanged with the host as one packed byte block. The five
// links are native pointers on this host; the register block from
// interruptActive on keeps its fixed order and widths (little-endian pairs, F in
// the low byte of af).
struct CpuState {
    uint8_t* memoryBase;
    const MemReadRange* memReadList;
    const MemWriteRange* memWriteList;
    const PortReadRange* portReadList;
    const PortWriteRange* portWriteList;
    uint32_t reserved;  // never touched by the core, copied in and out with the record

    uint32_t interruptActive;
    uint32_t interruptMode;
    uint32_t interruptsEnabled;
    uint32_t halted;
    uint16_t af;
    uint16_t bc;
    uint16_t de;
    uint16_t hl;
    uint16_t afAlt;
    uint16_t bcAlt;
    uint16_t deAlt;
    uint16_t hlAlt;
    uint16_t ix;
    uint16_t iy;
    uint16_t sp;
    uint16_t pc;
    uint16_t nmiAddress;
    uint16_t intAddress;
    uint8_t i;
    uint8_t r;
};

#pragma pack(pop)

// Offsets of the register block, relative to interruptActive, are part of the
// interface.
static_assert(offsetof(CpuState, af) - offsetof(CpuState, interruptActive) == 16);
static_assert(offsetof(CpuState, pc) - offsetof(CpuState, interruptActive) == 38);
static_assert(sizeof(CpuState) - offsetof(CpuState, interruptActive) == 46);

// Result of cpuRun when the budget is used up or the CPU is halted.
constexpr uint32_t kCpuRunFinished = 0x80000000u;

void* cpuGetState(void* destination);        // copies the whole record out
const void* cpuSetState(const void* source);  // replaces the whole record
uint32_t cpuStateSize();                      // sizeof(CpuState) on this host
uint32_t cpuElapsedCycles(int32_t clear);     // read, and with clear != 0 reset, in one exchange
// Budget left after the last run (or inside a handler, the budget left in the
// run in progress). Lets a host or a test see an overdraft.
int32_t cpuCyclesRemaining();
// Puts both counters where a saved state had them (or, with zeros, where a new
// process starts them); inside a handler, for the run in progress.
void cpuSetCycleCounters(uint32_t elapsed, int32_t remaining);
void cpuEndSlice();                           // ends the run in progress before its next instruction
void cpuReset();
int32_t cpuInterrupt(uint32_t data);          // 0 accepted, -1 refused
int32_t cpuNmi();                             // always 0
uint32_t cpuRun(int32_t budget);              // kCpuRunFinished, or the address of an unrecognised instruction
