// The high-resolution tick counter on SDL's performance counter; sleeps
// through SDL's delay.
#pragma once

#include "platform/performance_counter.h"

namespace platform {

class SdlPerformanceCounter : public PerformanceCounter {
public:
    bool QueryPerformanceFrequency(int64_t* frequency) override;
    bool QueryPerformanceCounter(int64_t* count) override;
    void Sleep(DWORD milliseconds) override;
};

}  // namespace platform
