// A performance counter that moves only when told to, so that frame pacing
// runs identically on every run and never waits in real time. A fixed
// auto-advance per sample lets a busy-wait on the counter come to an end by
// itself; a sleep moves the counter on at once.
#pragma once

#include <cstdint>

#include "platform/performance_counter.h"

namespace platform {

class HeadlessCounter : public PerformanceCounter {
public:
    static constexpr int64_t kDefaultFrequency = 1000000;

    bool QueryPerformanceFrequency(int64_t* frequency) override;
    // Gives the current value, then moves it on by the auto-advance.
    bool QueryPerformanceCounter(int64_t* count) override;
    // Moves the counter on by `milliseconds` (rounded down to whole ticks).
    void Sleep(DWORD milliseconds) override;
    // Moves the counter on to the last place short of `deadline` that samples
    // would have reached (to `deadline` itself without an auto-advance), so
    // that a wait that sleeps ends on the very sample a wait that only
    // samples would end on. The samples skipped are not counted.
    void sleepUntil(int64_t deadline) override;
    // The samples are known in advance: skips to the first that reads
    // `deadline` or later, and counts them as if taken. Without an
    // auto-advance the counter would never get there by itself: it is moved
    // on to the deadline, as by a sleep, and sampled once.
    void spinUntil(int64_t deadline, int64_t* count) override;

    void setFrequency(int64_t ticksPerSecond) { frequency_ = ticksPerSecond; }
    int64_t frequency() const { return frequency_; }
    void set(int64_t value) { value_ = value; }
    void advance(int64_t ticks) { value_ += ticks; }
    int64_t value() const { return value_; }
    void setAutoAdvance(int64_t ticksPerSample) { autoAdvance_ = ticksPerSample; }
    // Number of QueryPerformanceCounter calls so far (a spin's counted in).
    int64_t samples() const { return samples_; }
    // Number of Sleep calls, and the milliseconds they asked for in all.
    int64_t sleeps() const { return sleeps_; }
    int64_t sleptMilliseconds() const { return sleptMilliseconds_; }
    // Number of sleepUntil and spinUntil calls, and the deadline each was last asked for.
    int64_t sleepsUntil() const { return sleepsUntil_; }
    int64_t lastSleepDeadline() const { return lastSleepDeadline_; }
    int64_t spins() const { return spins_; }
    int64_t lastSpinDeadline() const { return lastSpinDeadline_; }

private:
    int64_t frequency_ = kDefaultFrequency;
    int64_t value_ = 0;
    int64_t autoAdvance_ = 0;
    int64_t samples_ = 0;
    int64_t sleeps_ = 0;
    int64_t sleptMilliseconds_ = 0;
    int64_t sleepsUntil_ = 0;
    int64_t lastSleepDeadline_ = 0;
    int64_t spins_ = 0;
    int64_t lastSpinDeadline_ = 0;
};

}  // namespace platform
