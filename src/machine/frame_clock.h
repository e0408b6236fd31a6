// Holds the emulation to 60 frames per second on the performance counter,
// switches the wait off in turbo, and counts frames per second for the
// readout. All times are counter ticks in signed 64-bit integers.
//
// The wait sleeps (giving the processor back) while more than kSpinMargin is
// left, then takes the rest by sampling the counter, yielding between samples
// while that cannot make the frame late. The sleeps and yields only decide how
// often the counter is sampled: the tick arithmetic, and so the frames and the
// readout, are those of a wait that samples without pause.
#pragma once

#include <cstdint>

#include "platform/performance_counter.h"

class FrameClock {
public:
    // How long before the deadline the sleeping stops: enough for the system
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
    void learnYieldLength(int64_t ticks);

    platform::PerformanceCounter& counter_;
    // How long a yield (Sleep(0)) has lately taken, in ticks: the last stretch
    // yields only while more than twice this is left.
    int64_t yieldLength_ = 0;
};
