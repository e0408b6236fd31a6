#include "machine/frame_clock.h"

#include <algorithm>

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
    // Until sleeps have shown how late they wake, the margin is the largest.
    sleepLateness_ = kSpinMarginMilliseconds * counterFrequency / 1000;
}

void FrameClock::takeElapsed() {
    counter_.QueryPerformanceCounter(&paceNow);
    paceRemaining += paceReference - paceNow;
    paceReference = paceNow;
}

void FrameClock::wait() {
    // The same arithmetic as sampling until no time is left, with fewer
    // samples: one, then (while more than the margin is left) a sleep to the
    // margin before the deadline and a sample, then the platform watches the
    // counter up to the deadline and gives the sample that reached it. A turbo
    // frame has nothing left and neither sleeps nor watches.
    takeElapsed();
    if (paceRemaining > 0) {
        const int64_t margin = std::min(kSpinMarginMilliseconds * counterFrequency / 1000,
                                        sleepLateness_ + kSpinMicroseconds * counterFrequency / 1000000);
        sleepLateness_ -= (sleepLateness_ + 15) / 16;  // rounded up, so that it fades to nothing
        if (paceRemaining > margin) {
            const int64_t wake = paceNow + paceRemaining - margin;
            counter_.sleepUntil(wake);
            takeElapsed();
            sleepLateness_ = std::max(sleepLateness_, paceNow - wake);
        }
        if (paceRemaining > 0) {
            counter_.spinUntil(paceNow + paceRemaining, &paceNow);
            paceRemaining += paceReference - paceNow;
            paceReference = paceNow;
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
