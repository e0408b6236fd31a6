// Holds the emulation to 60 frames per second on the performance counter,
// switches the wait off in turbo, and counts frames per second for the
// readout. All times are counter ticks in signed 64-bit integers.
//
// The wait sleeps (giving the processor back) while more than a margin is
// left (learned from how late sleeps wake, at most kSpinMarginMilliseconds),
// then takes the rest by sampling the counter, yielding between samples while
// that cannot make the frame late. The sleeps and yields only decide how
// often the counter is sampled: the tick arithmetic, and so the frames and the
// readout, are those of a wait that samples without pause.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/performance_counter.h"

class FrameClock {
public:
    // The most the sleeping stops before the deadline: enough for the system
    // to wake the thread late without making the frame late.
    static constexpr int64_t kSpinMarginMilliseconds = 2;

    explicit FrameClock(platform::PerformanceCounter& counter);

    void start();
    void wait();                            // returns when the frame's time is up
    void count(int32_t& displayedFrameRate);  // publishes the rate once per second
    void turboOn();
    void turboOff();
    // After a pause: the next frame gets a full period from now, and the time
    // paused is left out of the frame-rate count.
    void restart();

    int64_t counterFrequency = 0;
    int64_t rateNow = 0;
    int64_t rateReference = 0;
    int64_t rateRemaining = 0;
    int64_t framePeriod = 0;
    int64_t normalFramePeriod = 0;
    int64_t paceNow = 0;
    int64_t paceReference = 0;
    int64_t paceRemaining = 0;
    int32_t frameCount = 0;

private:
    // What a yield is taken to last before any has been timed: a quarter of a millisecond.
    int64_t firstYieldGuess() const { return counterFrequency / 4000; }

    platform::PerformanceCounter& counter_;
    // The longest yield (Sleep(0)) of each of the last frames, in ticks: the
    // last stretch yields only while more than twice the longest is left.
    std::array<int64_t, 32> yieldLengths_{};
    size_t yieldFrame_ = 0;
    // How late sleeps have lately woken, in ticks: the margin before the
    // deadline is this plus half a millisecond.
    int64_t sleepLateness_ = 0;
};
