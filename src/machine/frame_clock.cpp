#include "machine/frame_clock.h"

FrameClock::FrameClock(platform::PerformanceCounter& counter) : counter_(counter) {}

void FrameClock::start() {
    counter_.QueryPerformanceFrequency(&counterFrequency);
    counter_.QueryPerformanceCounter(&rateReference);
    rateRemaining = counterFrequency;
    counter_.QueryPerformanceCounter(&paceReference);
    framePeriod = counterFrequency / 60;  // truncates: 1 000 000 ticks give 16 666
    normalFramePeriod = framePeriod;
    paceRemaining = framePeriod;
    frameCount = 0;
    yieldLength_ = counterFrequency / 4000;
}

void FrameClock::learnYieldLength(int64_t ticks) {
    // The longest yield seen lately counts; wait() lets the figure fade a
    // little each frame, so one slow yield under load does not stop the
    // yielding for good.
    if (ticks > yieldLength_) yieldLength_ = ticks;
}

void FrameClock::wait() {
    // Each sample takes the ticks elapsed since the last one off the frame's
    // remaining time. Between samples, sleep whole milliseconds while that
    // leaves the margin before the deadline; in the last stretch yield
    // (Sleep(0)) while more than two yields' length is left, so the counter is
    // sampled often without holding the processor, and sample without pause
    // only at the very end, so a yield never makes the frame late. A turbo
    // frame has nothing left and never sleeps or yields.
    const int64_t ticksPerMillisecond = counterFrequency / 1000;
    const int64_t margin = kSpinMarginMilliseconds * ticksPerMillisecond;
    yieldLength_ -= yieldLength_ / 16;
    bool yielded = false;
    for (;;) {
        counter_.QueryPerformanceCounter(&paceNow);
        const int64_t elapsed = paceNow - paceReference;
        paceRemaining -= elapsed;
        paceReference = paceNow;
        if (yielded) learnYieldLength(elapsed);
        yielded = false;
        if (paceRemaining <= 0) break;
        if (ticksPerMillisecond > 0 && paceRemaining - margin >= ticksPerMillisecond) {
            counter_.Sleep(static_cast<platform::DWORD>((paceRemaining - margin) / ticksPerMillisecond));
        } else if (paceRemaining > 2 * yieldLength_) {
            counter_.Sleep(0);
            yielded = true;
        }
    }
    // paceRemaining is now 0 or the (negative) overshoot: moving the reference
    // forward by it makes the next frame pay for the overrun instead of
    // catching up.
    paceReference = paceNow - paceRemaining;
    paceRemaining = framePeriod;
}

void FrameClock::count(int32_t& displayedFrameRate) {
    counter_.QueryPerformanceCounter(&rateNow);
    ++frameCount;
    rateRemaining += rateReference - rateNow;
    rateReference = rateNow;
    // Strictly below zero: a window closes only once more than a second has passed.
    if (rateRemaining < 0) {
        displayedFrameRate = frameCount;
        rateRemaining = counterFrequency;
        frameCount = 0;
    }
}

void FrameClock::turboOn() { framePeriod = 0; }

void FrameClock::turboOff() { framePeriod = normalFramePeriod; }

void FrameClock::restart() {
    counter_.QueryPerformanceCounter(&paceReference);
    paceRemaining = framePeriod;
    counter_.QueryPerformanceCounter(&rateReference);
}
