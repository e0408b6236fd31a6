// The high-resolution tick counter. On Linux it is the system's monotonic
// clock in nanoseconds, the clock a sleep to an absolute deadline is measured
// on, so a frame's wait can sleep to within a fraction of a millisecond of its
// deadline; elsewhere SDL's performance counter, slept on in milliseconds.
#pragma once

#include "platform/performance_counter.h"

namespace platform {

class SdlPerformanceCounter : public PerformanceCounter {
public:
    bool QueryPerformanceFrequency(int64_t* frequency) override;
    bool QueryPerformanceCounter(int64_t* count) override;
    void Sleep(DWORD milliseconds) override;
#ifdef __linux__
    void sleepUntil(int64_t deadline) override;
#endif
};

}  // namespace platform
