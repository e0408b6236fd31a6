// The core's process-wide state, shared by the public functions and the
// execution engine: the state record and the two cycle counters.
#pragma once

#include <atomic>
#include <cstdint>

#include "cpu/cpu.h"

// The state is reached from this module only (the core is a static library).
// Hidden, it is addressed directly even in position-independent code, where a
// symbol that could be replaced from outside costs a table lookup per access.
#if defined(__ELF__)
#pragma GCC visibility push(hidden)
#endif

namespace cpu {

// The one state record of the process.
extern CpuState record;

// Every cycle charged since the counter was last cleared, across runs. It is
// atomic only so that cpuElapsedCycles can read and clear it in one exchange.
extern std::atomic<uint32_t> elapsedCycles;

// The budget left in the run in progress (or in the last one); may go negative.
// The engine keeps a working copy during a run and brings this one up to date
// around every handler call and at every exit.
extern int32_t cyclesRemaining;

// While a run is in progress (runInProgress), the counter is not kept in
// elapsedCycles: it is runBase - cyclesRemaining, so that bringing it up to date
// before a handler call costs nothing. cpuElapsedCycles and cpuEndSlice work on
// that form inside a run; every exit of the run stores the counter back.
extern uint32_t runBase;
extern bool runInProgress;

// Set by every public function that changes the record or the counters. A
// handler may call any of them; the engine takes its working registers back
// from the record after a handler call only when one of them ran.
extern bool recordChangedByHost;

}  // namespace cpu

#if defined(__ELF__)
#pragma GCC visibility pop
#endif
