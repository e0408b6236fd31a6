/*
 * Forgets all touches by resetting both arrays in place, sizes unchanged.
 */
#include "debugger/memory_touches.h"

#include <algorithm>

void MemoryTouches::clear() {
    std::fill(kind_.begin(), kind_.end(), Touch::None);
    std::fill(frame_.begin(), frame_.end(), 0);
}
