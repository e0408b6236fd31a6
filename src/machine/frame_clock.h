// Holds the emulation to 60 frames per second on the performance counter,
// switches the wait off in turbo, and counts frames per second for the
// readout. All times are counter ticks in signed 64-bit integers.
//
// The wait sleeps (giving the processor back) to an absolute wake-up time a
// margin before the deadline: how late sleeps have lately woken plus
// kSpinMicroseconds, at most kSpinMarginMilliseconds. It watches the counter
// without pause only for that last margin. The sleep only decides how often
// the counter is sampled: the tick arithmetic, and so the frames and the
// readout, are those of a wait that samples without pause.
#pragma once

#include <cstdint>

#include "platform/performance_counter.h"

class FrameClock {
public:
    // The most the sleep stops before the deadline: enough for a system that
    // wakes the thread a millisecond late without making the frame late.
    static constexpr int64_t kSpinMarginMilliseconds = 2;
    // What the counter is watched for beyond how late sleeps wake.
    static constexpr int64_t kSpinMicroseconds = 50;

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
    // Takes the ticks elapsed since the last sample off the frame's remaining time.
    void takeElapsed();

    platform::PerformanceCounter& counter_;
    // How late sleeps have lately woken, in ticks; it fades a little each
    // frame, so one slow wake under load does not keep the wait cautious for good.
    int64_t sleepLateness_ = 0;
};
