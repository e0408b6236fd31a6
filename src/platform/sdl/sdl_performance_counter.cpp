/*
 * Serves the PerformanceCounter interface from SDL: the difference of two counts divided by the
 * frequency is a time in seconds.
 */
#include "platform/sdl/sdl_performance_counter.h"

#include <SDL.h>

namespace platform {

bool SdlPerformanceCounter::QueryPerformanceFrequency(int64_t* frequency) {
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    // Null skips only the write; the result still reports whether the rate is nonzero.
    if (frequency != nullptr) *frequency = static_cast<int64_t>(ticksPerSecond);
    return ticksPerSecond != 0;
}

bool SdlPerformanceCounter::QueryPerformanceCounter(int64_t* count) {
    if (count != nullptr) *count = static_cast<int64_t>(SDL_GetPerformanceCounter());
    return true;
}

void SdlPerformanceCounter::Sleep(DWORD milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }

}  // namespace platform
