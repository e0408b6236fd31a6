// The platform's high-resolution tick counter, and the way to give the
// processor back until a later tick.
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

    // The end of a busy wait without taking its samples one by one: a counter
    // that knows where its next samples land gives, in *count, the first
    // sample that reads `deadline` or later, left in the state those samples
    // would leave it in, and returns true. Real counters cannot know and
    // return false; the caller then samples in its own loop.
    virtual bool sampleUntil(int64_t /*deadline*/, int64_t* /*count*/) { return false; }
};

}  // namespace platform
