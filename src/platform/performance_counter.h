// The platform's high-resolution tick counter, and the ways to pass the time
// until a later tick: asleep, giving the processor back, or watching the
// counter without pause.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

namespace platform {

class PerformanceCounter {
public:
    virtual ~PerformanceCounter() = default;
    virtual bool QueryPerformanceFrequency(int64_t* frequency) = 0;
    virtual bool QueryPerformanceCounter(int64_t* count) = 0;
    // Suspends the calling thread for at least `milliseconds` (the system may
    // wake it later); 0 only offers the rest of the time slice.
    virtual void Sleep(DWORD milliseconds) = 0;

    // Suspends the calling thread until the counter reads `deadline` or later;
    // the system may wake it later. A system that sleeps only whole
    // milliseconds sleeps those that end by the deadline, and so may return
    // before it (at once when less than a millisecond is left).
    virtual void sleepUntil(int64_t deadline) {
        int64_t frequency = 0;
        int64_t now = 0;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&now);
        const int64_t ticksPerMillisecond = frequency / 1000;
        if (ticksPerMillisecond > 0 && deadline - now >= ticksPerMillisecond)
            Sleep(static_cast<DWORD>((deadline - now) / ticksPerMillisecond));
    }

    // Samples the counter without pause until a sample reads `deadline` or
    // later, and gives that sample in *count. A counter that knows where its
    // samples land may skip to it, leaving itself as those samples would.
    virtual void spinUntil(int64_t deadline, int64_t* count) {
        do QueryPerformanceCounter(count);
        while (*count < deadline);
    }
};

}  // namespace platform
