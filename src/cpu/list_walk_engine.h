// The execution engine built to walk the handler lists from their heads on
// every access, without the page map. It exists for tests that run programs
// through both engines and compare every result; it behaves as cpuRun and
// shares its state record and counters.
#pragma once

#include <cstdint>

uint32_t cpuRunWalkingLists(int32_t budget);
