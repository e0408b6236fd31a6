/*
 * Provides the tick counter in two builds chosen at compile time. On Linux the readings and the
 * deadline sleep share one clock, so a deadline computed from a count needs no rounding to
 * milliseconds; elsewhere the inherited sleepUntil goes through Sleep.
 */
#include "platform/sdl/sdl_performance_counter.h"

#include <SDL.h>

#ifdef __linux__
#include <time.h>

#include <cerrno>
#endif

namespace platform {

#ifdef __linux__

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

bool SdlPerformanceCounter::QueryPerformanceFrequency(int64_t* frequency) {
    if (frequency != nullptr) *frequency = kNanosecondsPerSecond;
    return true;
}

bool SdlPerformanceCounter::QueryPerformanceCounter(int64_t* count) {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    if (count != nullptr) *count = static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
    return true;
}

// The wait is for an absolute time, so restarting it after EINTR does not lengthen it. A deadline
// of 2000000500 splits into 2 s and 500 ns.
void SdlPerformanceCounter::sleepUntil(int64_t deadline) {
    // A negative deadline could leave a negative nanosecond part, which clock_nanosleep rejects.
    if (deadline <= 0) return;
    const timespec until{static_cast<time_t>(deadline / kNanosecondsPerSecond),
                         static_cast<long>(deadline % kNanosecondsPerSecond)};
    // A signal handled meanwhile does not cut the sleep short.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

#else

bool SdlPerformanceCounter::QueryPerformanceFrequency(int64_t* frequency) {
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    if (frequency != nullptr) *frequency = static_cast<int64_t>(ticksPerSecond);
    // A zero frequency is reported as failure, since ticks cannot be converted to time with it.
    return ticksPerSecond != 0;
}

bool SdlPerformanceCounter::QueryPerformanceCounter(int64_t* count) {
    if (count != nullptr) *count = static_cast<int64_t>(SDL_GetPerformanceCounter());
    return true;
}

#endif

void SdlPerformanceCounter::Sleep(DWORD milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }

}  // namespace platform
