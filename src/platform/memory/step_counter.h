// A performance counter that the frontend moves on, one frame period at a time.
// Each sample also moves it by one tick, so that a wait on the counter always
// comes to an end by itself, whatever its reference. The host paces the
// frames: a sleep moves the counter on by the time asked for, at once, and a
// wait's last stretch ends on its deadline at once.
#pragma once

#include <cstdint>

#include "platform/performance_counter.h"

namespace platform {

class StepCounter : public PerformanceCounter {
public:
    // Divisible by 60: a frame period is a whole number of ticks.
    static constexpr int64_t kFrequency = 6000000;
    static constexpr int64_t kTicksPerFrame = kFrequency / 60;

    bool QueryPerformanceFrequency(int64_t* frequency) override {
        *frequency = kFrequency;
        return true;
    }
    bool QueryPerformanceCounter(int64_t* count) override {
        *count = value_++;
        return true;
    }

    void Sleep(DWORD milliseconds) override { value_ += static_cast<int64_t>(milliseconds) * kFrequency / 1000; }
    void sleepUntil(int64_t deadline) override {
        if (value_ < deadline) value_ = deadline;
    }
    // One tick a sample: the first sample at or past the deadline is the deadline.
    void spinUntil(int64_t deadline, int64_t* count) override {
        if (value_ < deadline) value_ = deadline;
        *count = value_++;
    }

    void advanceFrame() { value_ += kTicksPerFrame; }
    int64_t value() const { return value_; }

private:
    int64_t value_ = 0;
};

}  // namespace platform
