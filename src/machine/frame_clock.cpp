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
    yieldLengths_.fill(firstYieldGuess());
    // Until sleeps have shown how late they wake, the margin is the largest.
    sleepLateness_ = kSpinMarginMilliseconds * counterFrequency / 1000 - counterFrequency / 2000;
}

void FrameClock::wait() {
    // Each sample takes the ticks elapsed since the last one off the frame's
    // remaining time. Between samples, sleep whole milliseconds while that
    // leaves the margin before the deadline: how late sleeps have lately woken
    // plus half a millisecond, never more than kSpinMarginMilliseconds. In the
    // last stretch yield (Sleep(0)) while more than two yields' length is
    // left, so the counter is sampled often without holding the processor,
    // and sample without pause only at the very end, so a yield never makes
    // the frame late. A turbo frame has nothing left and never sleeps or
    // yields. The lateness fades a little each frame and the yield length is
    // the longest of the last frames' yields, so one slow wake under load
    // does not keep the wait cautious for good.
    const int64_t ticksPerMillisecond = counterFrequency / 1000;
    const int64_t largestMargin = kSpinMarginMilliseconds * ticksPerMillisecond;
    const int64_t yieldLength = *std::max_element(yieldLengths_.begin(), yieldLengths_.end());
    yieldFrame_ = (yieldFrame_ + 1) % yieldLengths_.size();
    int64_t& longestYield = yieldLengths_[yieldFrame_];
    longestYield = firstYieldGuess();  // a frame without yields says nothing
    sleepLateness_ -= sleepLateness_ / 16;
    const int64_t margin = std::min(largestMargin, sleepLateness_ + ticksPerMillisecond / 2);
    bool yielded = false;
    int64_t sleptTicks = -1;  // what the last sleep asked for, or -1
    for (;;) {
        counter_.QueryPerformanceCounter(&paceNow);
        const int64_t elapsed = paceNow - paceReference;
        paceRemaining -= elapsed;
        paceReference = paceNow;
        if (yielded) longestYield = std::max(longestYield, elapsed);
        if (sleptTicks >= 0) sleepLateness_ = std::max(sleepLateness_, elapsed - sleptTicks);
        yielded = false;
        sleptTicks = -1;
        if (paceRemaining <= 0) break;
        if (ticksPerMillisecond > 0 && paceRemaining - margin >= ticksPerMillisecond) {
            const int64_t milliseconds = (paceRemaining - margin) / ticksPerMillisecond;
            counter_.Sleep(static_cast<platform::DWORD>(milliseconds));
            sleptTicks = milliseconds * ticksPerMillisecond;
        } else if (counter_.sampleUntil(paceNow + paceRemaining, &paceNow)) {
            // The rest is sampling up to the deadline; a simulated counter
            // hands over the last sample straight away.
            paceRemaining += paceReference - paceNow;
            paceReference = paceNow;
            break;
        } else if (paceRemaining > 2 * yieldLength) {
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
