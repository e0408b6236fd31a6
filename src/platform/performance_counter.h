// The platform's high-resolution tick counter.
#pragma once

#include <cstdint>

namespace platform {

class PerformanceCounter {
public:
    virtual ~PerformanceCounter() = default;
    virtual bool QueryPerformanceFrequency(int64_t* frequency) = 0;
    virtual bool QueryPerformanceCounter(int64_t* count) = 0;
};

}  // namespace platform
