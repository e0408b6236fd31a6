/*
 * Simulates time by arithmetic on one tick count that samples, sleeps and spins all move, so no
 * call really waits.
 */
#include "platform/headless/headless_counter.h"

namespace platform {

bool HeadlessCounter::QueryPerformanceFrequency(int64_t* frequency) {
    *frequency = frequency_;
    return true;
}

bool HeadlessCounter::QueryPerformanceCounter(int64_t* count) {
    *count = value_;
    value_ += autoAdvance_;
    ++samples_;
    return true;
}

void HeadlessCounter::sleepUntil(int64_t deadline) {
    ++sleepsUntil_;
    lastSleepDeadline_ = deadline;
    if (deadline <= value_) return;
    // Keeps a zero step out of the division below; with step 10, value 0 and deadline 20, that
    // division stops at 10.
    if (autoAdvance_ <= 0) {
        value_ = deadline;
        return;
    }
    // Whole steps only: the samples after the sleep fall where sampling would have put them.
    value_ += (deadline - value_ - 1) / autoAdvance_ * autoAdvance_;
}

void HeadlessCounter::spinUntil(int64_t deadline, int64_t* count) {
    ++spins_;
    lastSpinDeadline_ = deadline;
    if (autoAdvance_ <= 0) {
        if (value_ < deadline) value_ = deadline;
        QueryPerformanceCounter(count);
        return;
    }
    // Rounds up: step 10, value 0 and deadline 25 give 3 steps, a reading of 30 and 4 samples.
    const int64_t steps = deadline > value_ ? (deadline - value_ + autoAdvance_ - 1) / autoAdvance_ : 0;
    *count = value_ + steps * autoAdvance_;
    value_ = *count + autoAdvance_;
    samples_ += steps + 1;
}

void HeadlessCounter::Sleep(DWORD milliseconds) {
    // Multiplying first keeps the fraction: 3 ms at 500 ticks per second adds 1, not 0.
    value_ += static_cast<int64_t>(milliseconds) * frequency_ / 1000;
    ++sleeps_;
    sleptMilliseconds_ += milliseconds;
}

}  // namespace platform
