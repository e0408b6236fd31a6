// The execution engine: cpuRun decodes and executes instructions until the
// budget is used up, the CPU halts, or an unrecognised instruction is met.
//
// The working registers live in locals for the whole run (SP excepted: the
// engine works on the record's own); the record is brought up to date at every
// exit and around every handler call (see cpu/engine_macros.h). Dispatch of the
// base and CB tables is a computed goto per opcode byte; the sparse ED, DD/FD
// and index-bit tables are switches whose default is the unrecognised-
// instruction exit. Each routine charges its own cost first and ends by
// dispatching the next opcode, so there is no work between instructions.
//
// Built with KELVORAN_CPU_DEBUG_HOOKS, it is cpuRunDebugged (cpu/cpu_debug.h),
// which calls a debugger's hooks and can stop before any instruction.
//
// Built a second time with KELVORAN_CPU_LIST_WALK, the same engine walks the
// handler lists from their heads on every access instead of using the page map,
// as cpuRunWalkingLists (cpu/list_walk_engine.h): tests run both and compare.
#include <atomic>
#include <cstdint>

#include "cpu/alu.h"
#include "cpu/core_state.h"
#include "cpu/engine_macros.h"
#include "cpu/flag_tables.h"
#include "cpu/page_map.h"

#ifdef KELVORAN_CPU_LIST_WALK
#include "cpu/list_walk_engine.h"
#define CPU_RUN cpuRunWalkingLists
#elif defined(KELVORAN_CPU_DEBUG_HOOKS)
#include "cpu/cpu_debug.h"
#define CPU_RUN cpuRunDebugged
#else
#define CPU_RUN cpuRun
#endif

using namespace cpu;

#ifdef KELVORAN_CPU_DEBUG_HOOKS
namespace {
const CpuDebugHooks* debugHooks = nullptr;
}

void cpuSetDebugHooks(const CpuDebugHooks* hooks) { debugHooks = hooks; }
#endif

uint32_t CPU_RUN(int32_t budget) {
    static const void* const baseTable[256] = {T256(b)};
    static const void* const cbTable[256] = {T256(c)};

    cyclesRemaining = budget;
    // No budget at all: nothing fits, and a halted CPU waits no time, so the
    // cycle counter never moves backwards. Checked once here, the cost checks
    // below can never overflow.
    if (__builtin_expect(budget < 0, 0)) return kCpuRunFinished;
    if (record.halted != 0) {
        // A halted CPU spends the whole slice waiting.
        elapsedCycles.fetch_add(static_cast<uint32_t>(budget), std::memory_order_relaxed);
        cyclesRemaining = 0;
        return kCpuRunFinished;
    }
#ifndef KELVORAN_CPU_LIST_WALK
    if (pageMap.stale) rebuildPageMap();
    recordChangedByHost = false;
#endif

    uint8_t* mem = record.memoryBase;
    uint8_t a = static_cast<uint8_t>(record.af >> 8);
    uint8_t f = static_cast<uint8_t>(record.af);
    uint16_t bc = record.bc;
    uint16_t de = record.de;
    uint16_t hl = record.hl;
    uint16_t& sp = record.sp;  // see cpu/engine_macros.h
    uint16_t pc = record.pc;
    int32_t rem = budget;
    runBase = elapsedCycles.load(std::memory_order_relaxed) + static_cast<uint32_t>(budget);
    runInProgress = true;
    int32_t failCost = 0;
    uint16_t ea = 0;
    uint8_t op = 0;

    NEXT();

#include "cpu/instruction_tables.inc"

    // ---- exits ----

budget_fail_4:
    pc = static_cast<uint16_t>(pc - 2);
budget_fail_2:
    pc = static_cast<uint16_t>(pc - 1);
budget_fail_1:
    // The instruction does not fit: it charges nothing, and PC is back on its first byte.
    pc = static_cast<uint16_t>(pc - 1);
    rem += failCost;
    WRITE_BACK();
    elapsedCycles.store(runBase - static_cast<uint32_t>(rem), std::memory_order_relaxed);
    runInProgress = false;
    cyclesRemaining = rem - failCost;
    return kCpuRunFinished;

halt_exit:
    // HALT uses the rest of the budget; PC is left after it.
    WRITE_BACK();
    record.halted = 1;
    elapsedCycles.store(runBase, std::memory_order_relaxed);
    runInProgress = false;
    cyclesRemaining = rem;
    return kCpuRunFinished;

idle_jump_exit:
    // JR to itself: the rest of the budget and one cycle more; PC stays on the JR.
    pc = static_cast<uint16_t>(pc - 2);
    WRITE_BACK();
    elapsedCycles.store(runBase + 1, std::memory_order_relaxed);
    runInProgress = false;
    cyclesRemaining = 0;
    return kCpuRunFinished;

#ifdef KELVORAN_CPU_DEBUG_HOOKS
debug_stop:
    // Before the instruction at PC, nothing of it done: the budget left is
    // kept, so a run with it goes on as this one would have.
    WRITE_BACK();
    elapsedCycles.store(runBase - static_cast<uint32_t>(rem), std::memory_order_relaxed);
    runInProgress = false;
    cyclesRemaining = rem;
    return kCpuRunStopped;
#endif

unrecognised_4:
    pc = static_cast<uint16_t>(pc - 2);
unrecognised_2:
    pc = static_cast<uint16_t>(pc - 2);
    WRITE_BACK();
    elapsedCycles.store(runBase - static_cast<uint32_t>(rem), std::memory_order_relaxed);
    runInProgress = false;
    cyclesRemaining = rem;
    return pc;
}
