// The engine built for a debugger (library kelvoran_cpu_debug): the same
// instruction sources as cpuRun, compiled once more with hooks before every
// instruction and after every data access. cpuRun itself has no hooks and
// pays nothing for them; a host switches to cpuRunDebugged while a debugger is
// attached. Both share the one state record and the cycle counters.
#pragma once

#include <cstdint>

enum class CpuAccess : uint8_t { MemoryRead, MemoryWrite, PortRead, PortWrite };

struct CpuDebugHooks {
    // Before each instruction, PC on its first byte and the record complete
    // (A and F included). The hook may change the record and memory; the
    // engine takes them back. True stops the run before the instruction.
    bool (*beforeInstruction)(uint16_t pc, void* user);
    // After each data access: memory through the handler lists or straight in
    // the image (pushes, pops, returns), and ports. Instruction fetches and
    // EX (SP) are not told. The hook must not change the record.
    void (*access)(CpuAccess kind, uint16_t address, uint8_t value, void* user);
    void* user;
};

// Returned by cpuRunDebugged when beforeInstruction stopped the run. The
// budget left is cpuCyclesRemaining(); a further run with it goes on exactly
// where this one stopped, as though it had never stopped.
constexpr uint32_t kCpuRunStopped = 0x40000000u;

int32_t cpuCyclesRemaining();                      // also in cpu/cpu.h
void cpuSetDebugHooks(const CpuDebugHooks* hooks);  // null: none
uint32_t cpuRunDebugged(int32_t budget);            // as cpuRun, or kCpuRunStopped
