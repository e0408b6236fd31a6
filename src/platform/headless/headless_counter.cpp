/*
 * Simulates a tick counter with plain arithmetic, where each sample or sleep moves the stored
 * value.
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

bool HeadlessCounter::sampleUntil(int64_t deadline, int64_t* count) {
    if (autoAdvance_ <= 0) return false;  // the samples would never get there
    // Rounds up to the first sample at or past the deadline. From 10 with an advance of 4 and
    // deadline 17, steps is 2: samples 10, 14, 18, leaving the value at 22.
    const int64_t steps = deadline > value_ ? (deadline - value_ + autoAdvance_ - 1) / autoAdvance_ : 0;
    *count = value_ + steps * autoAdvance_;
    value_ = *count + autoAdvance_;
    samples_ += steps + 1;
    return true;
}

void HeadlessCounter::Sleep(DWORD milliseconds) {
    value_ += static_cast<int64_t>(milliseconds) * frequency_ / 1000;
    ++sleeps_;
    sleptMilliseconds_ += milliseconds;
}

}  // namespace platform
