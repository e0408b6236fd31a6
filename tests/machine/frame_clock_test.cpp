// Frame pacing and the frame-rate count, driven by a scripted counter whose
// every sample is known, so each tick of the arithmetic can be checked.
#include "machine/frame_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless/headless_counter.h"

namespace {

// Gives `value` at each sample and then moves it on by `step`; the test adds
// the frame's work to `value` by hand. A sleep to a deadline moves `value` on
// to it and `lateWake` ticks further; it does not move it when `sleepPasses`
// is false (a wait that samples without pause). The last stretch is sampled
// tick by tick, as on a real counter.
class ScriptedCounter : public platform::PerformanceCounter {
public:
    void Sleep(platform::DWORD) override { ADD_FAILURE() << "the wait sleeps to a deadline, not for milliseconds"; }
    void sleepUntil(int64_t deadline) override {
        ++sleeps;
        sleepDeadlines.push_back(deadline);
        if (sleepPasses) value = std::max(value, deadline) + lateWake;
    }
    bool sleepPasses = true;
    int64_t lateWake = 0;
    int64_t sleeps = 0;
    std::vector<int64_t> sleepDeadlines;
    bool QueryPerformanceFrequency(int64_t* f) override {
        *f = frequency;
        return true;
    }
    bool QueryPerformanceCounter(int64_t* count) override {
        *count = value;
        value += step;
        ++samples;
        return true;
    }
    int64_t frequency = 1000000;
    int64_t value = 0;
    int64_t step = 0;
    int64_t samples = 0;
};

struct Rig {
    explicit Rig(int64_t frequency, int64_t step = 0) {
        counter.frequency = frequency;
        counter.step = step;
        clock.start();
    }
    // One frame: `work` ticks of emulation, then the wait and the count.
    // Returns the sample that ended the wait.
    int64_t frame(int64_t work) {
        counter.value += work;
        clock.wait();
        int64_t end = clock.paceNow;
        clock.count(displayedFrameRate);
        return end;
    }
    ScriptedCounter counter;
    FrameClock clock{counter};
    int32_t displayedFrameRate = 0;
};

TEST(FrameClockTest, StartSamplesTheCounterInOrderAndTruncatesThePeriod) {
    ScriptedCounter counter;
    counter.value = 500;
    counter.step = 7;
    FrameClock clock(counter);
    clock.start();
    EXPECT_EQ(clock.counterFrequency, 1000000);
    EXPECT_EQ(clock.rateReference, 500);  // first sample: the frame-rate reference
    EXPECT_EQ(clock.paceReference, 507);  // second sample: the wait's reference
    EXPECT_EQ(clock.rateRemaining, 1000000);
    EXPECT_EQ(clock.framePeriod, 16666);  // not 16667
    EXPECT_EQ(clock.normalFramePeriod, 16666);
    EXPECT_EQ(clock.paceRemaining, 16666);
    EXPECT_EQ(clock.frameCount, 0);
    EXPECT_EQ(counter.samples, 2);
}

TEST(FrameClockTest, ShortFrameWaitsUntilExactlyOnePeriodAfterTheReference) {
    Rig rig(1000000, 1);  // every sample moves the counter one tick
    const int64_t period = 16666;
    // start sampled 0 and 1, so the first frame's deadline is 1 + period.
    EXPECT_EQ(rig.frame(100), 1 + period);
    // The count took one sample; the next deadline is one period after the last.
    EXPECT_EQ(rig.frame(100), 1 + 2 * period);
    EXPECT_EQ(rig.clock.paceRemaining, period);
}

TEST(FrameClockTest, OverrunFrameHoldsTheNextToTheSameLengthThenPacingReturnsToNormal) {
    Rig rig(1000000, 1);
    const int64_t p = 16666;
    std::vector<int64_t> ends{1};  // the wait's reference right after start
    for (int64_t work : {int64_t{100}, 3 * p, int64_t{100}, int64_t{100}, int64_t{100}}) ends.push_back(rig.frame(work));
    // Worked through tick by tick: the overrunning frame ends at 4p + 3, its
    // overshoot of 2p + 2 carries into the next frame, which ends 3p + 2 later.
    EXPECT_EQ(ends[1], p + 1);
    EXPECT_EQ(ends[2], 4 * p + 3);
    EXPECT_EQ(ends[3], 7 * p + 5);
    EXPECT_EQ(ends[4], 8 * p + 5);
    EXPECT_EQ(ends[5], 9 * p + 5);
    EXPECT_GE(ends[3] - ends[2], ends[2] - ends[1]);
}

TEST(FrameClockTest, TurboStopsTheWaitFromTheFrameAfterTheArmedOne) {
    Rig rig(1000000, 1);
    rig.clock.turboOn();
    EXPECT_EQ(rig.clock.framePeriod, 0);
    // The first wait was armed with the full period at start and still waits it out.
    EXPECT_EQ(rig.frame(100), 1 + 16666);
    for (int i = 0; i < 5; ++i) {
        int64_t before = rig.counter.samples;
        int64_t sleepsBefore = rig.counter.sleeps;
        int64_t workEnd = rig.counter.value + 100;
        EXPECT_EQ(rig.frame(100), workEnd);  // the first sample already ends the wait
        EXPECT_EQ(rig.counter.samples - before, 2);  // one for the wait, one for the count
        EXPECT_EQ(rig.counter.sleeps, sleepsBefore);  // nothing slept
    }
    rig.clock.turboOff();
    EXPECT_EQ(rig.clock.framePeriod, 16666);
    // This wait was armed with 0 before U came up; the one after waits a full period.
    int64_t end = rig.frame(100);
    EXPECT_EQ(rig.frame(100), end + 16666);
}

// The sleeps change how often the counter is sampled, never what the frames
// and the readout come to: each run is compared with the same frames on a
// counter whose sleeps take no time, so that the wait samples without pause.
TEST(FrameClockTest, SleepingWaitEndsOnTheSameTicksAsAWaitWithoutSleeps) {
    struct Case {
        const char* name;
        int64_t frequency;
        int64_t lateWake;  // ticks each sleep oversleeps
        std::vector<int64_t> works;
    };
    const int64_t p = 16666;
    const Case cases[] = {
        {"short frames", 1000000, 0, {100, 100, 5000, 16000, 100}},
        {"overrun then short", 1000000, 0, {3 * p, 100, 100, p - 1, p, p + 1, 100}},
        {"late wakes within the margin", 1000000, 1999, {100, 100, 8000, 100}},
        {"late wakes learned into the margin", 1000000, 1200, {100, 100, 8000, 100}},
        {"fast counter", 10000000, 0, {1000, 150000, 1000}},
        {"counter slower than a millisecond", 600, 0, {1, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig sleeping(c.frequency, 1);
        sleeping.counter.lateWake = c.lateWake;
        Rig spinning(c.frequency, 1);
        spinning.counter.sleepPasses = false;
        // Each frame's work several times over, so that the readout is published too.
        for (int round = 0; round < 30; ++round) {
            for (int64_t work : c.works) {
                ASSERT_EQ(sleeping.frame(work), spinning.frame(work)) << "round " << round << " work " << work;
                ASSERT_EQ(sleeping.displayedFrameRate, spinning.displayedFrameRate);
                ASSERT_EQ(sleeping.clock.paceReference, spinning.clock.paceReference);
            }
        }
        EXPECT_NE(sleeping.displayedFrameRate, 0);
        EXPECT_GT(sleeping.counter.sleeps, 0);
        // (A counter of a few ticks a frame takes few samples either way.)
        if (c.frequency >= 1000) {
            EXPECT_LT(sleeping.counter.samples * 4, spinning.counter.samples) << "the sleeps replace most samples";
        }
    }
}

// The wait asks the platform for a sleep to the margin before the deadline,
// then for the counter to be watched up to the deadline itself. The margin
// starts wide and, while sleeps wake on time, narrows to the last
// kSpinMicroseconds.
TEST(FrameClockTest, WaitSleepsToTheMarginThenAsksForTheLastStretchUpToTheDeadline) {
    platform::HeadlessCounter counter;  // 1 000 000 ticks a second
    counter.setAutoAdvance(1);
    FrameClock clock(counter);
    clock.start();  // samples 0 and 1: the first deadline is 1 + 16666
    counter.advance(100);
    clock.wait();
    // Until sleeps have shown how late they wake, the margin is the largest.
    const int64_t firstMargin = 2000;
    EXPECT_EQ(counter.sleepsUntil(), 1);
    EXPECT_EQ(counter.lastSleepDeadline(), 16667 - firstMargin);
    EXPECT_EQ(counter.spins(), 1);
    EXPECT_EQ(counter.lastSpinDeadline(), 16667);
    EXPECT_EQ(clock.paceNow, 16667);
    int32_t readout = 0;
    clock.count(readout);

    for (int frame = 0; frame < 120; ++frame) {
        counter.advance(3000);
        const int64_t deadline = clock.paceReference + clock.paceRemaining;
        clock.wait();
        clock.count(readout);
        ASSERT_EQ(counter.lastSpinDeadline(), deadline) << frame;
        ASSERT_EQ(clock.paceNow, deadline) << frame;
        ASSERT_LE(deadline - counter.lastSleepDeadline(), firstMargin) << frame;
    }
    EXPECT_EQ(counter.lastSpinDeadline() - counter.lastSleepDeadline(), FrameClock::kSpinMicroseconds);
    EXPECT_EQ(counter.sleepsUntil(), 121);
    EXPECT_EQ(counter.sleeps(), 0) << "no sleeps of whole milliseconds";

    // A frame whose work leaves less than the margin watches without sleeping;
    // one that overran neither sleeps nor watches.
    counter.advance(16666 - FrameClock::kSpinMicroseconds + 10);  // leaves 12 us less than the margin
    clock.wait();
    EXPECT_EQ(counter.sleepsUntil(), 121);
    EXPECT_EQ(counter.spins(), 122);
    clock.count(readout);
    counter.advance(20000);
    clock.wait();
    EXPECT_EQ(counter.sleepsUntil(), 121);
    EXPECT_EQ(counter.spins(), 122);
}

// Sleeps that wake late widen the margin to cover how late they wake (up to
// its 2 ms), so the frames still end on time; on-time wakes narrow it again.
TEST(FrameClockTest, TheMarginFollowsHowLateSleepsWake) {
    for (int64_t lateWake : {0, 700, 1800}) {
        SCOPED_TRACE(lateWake);
        Rig rig(1000000, 1);
        rig.counter.lateWake = lateWake;
        for (int frame = 0; frame < 100; ++frame) rig.frame(100);
        const int64_t deadline = rig.clock.paceReference + rig.clock.paceRemaining;
        const int64_t end = rig.frame(100);
        EXPECT_EQ(end, deadline) << "not late";
        const int64_t margin = deadline - rig.counter.sleepDeadlines.back();
        EXPECT_GT(margin, lateWake);
        EXPECT_LE(margin, lateWake + FrameClock::kSpinMicroseconds);
    }
}

TEST(FrameClockTest, TurboOffWithoutTurboOnKeepsTheNormalPeriod) {
    Rig rig(1000000);
    rig.clock.turboOff();
    rig.clock.turboOff();
    EXPECT_EQ(rig.clock.framePeriod, 16666);
    EXPECT_EQ(rig.clock.paceRemaining, 16666);
}

// Which frames publish a rate, and what they publish, when every frame takes
// the same number of ticks.
TEST(FrameClockTest, PublishesOncePerWindowOnlyAfterMoreThanASecond) {
    struct Case {
        int64_t frequency;
        int64_t work;
        int firstPublishingFrame;  // 1-based
        int32_t rate;
    };
    const Case cases[] = {
        {600, 10, 61, 61},              // exactly f/60 per frame: a window of 60 frames is not yet over
        {6000000, 100000, 61, 61},
        {1000000, 20000, 51, 51},       // 50 fps: the excess past a second is dropped, windows stay 51 frames
        {1000000, 1000000, 2, 2},       // a frame of exactly one second does not close the window
        {1000000, 1000001, 1, 1},
        {1000000, 16666, 61, 61},       // the truncated period at 1 MHz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frequency " << c.frequency << " work " << c.work);
        Rig rig(c.frequency);
        std::vector<int> publishing;
        for (int frame = 1; frame <= 3 * c.firstPublishingFrame; ++frame) {
            int32_t before = rig.displayedFrameRate;
            rig.displayedFrameRate = -1;
            rig.frame(c.work);
            if (rig.displayedFrameRate == -1) {
                rig.displayedFrameRate = before;
                if (publishing.empty()) {
                    ASSERT_EQ(before, 0) << "nothing is shown before the first window closes";
                }
            } else {
                EXPECT_EQ(rig.displayedFrameRate, c.rate);
                publishing.push_back(frame);
            }
        }
        std::vector<int> expected;
        for (int k = 1; k <= 3; ++k) expected.push_back(k * c.firstPublishingFrame);
        EXPECT_EQ(publishing, expected);
    }
}

TEST(FrameClockTest, CountRestartsTheWindowAtThePublishingSample) {
    Rig rig(1000);
    int32_t shown = 0;
    rig.counter.value += 1500;  // one long frame: 1.5 s
    rig.clock.wait();
    rig.clock.count(shown);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rig.clock.rateRemaining, 1000);  // a full second again, the 0.5 s excess dropped
    EXPECT_EQ(rig.clock.rateReference, rig.clock.rateNow);
    EXPECT_EQ(rig.clock.frameCount, 0);
}

}  // namespace

namespace {

// A pause of ten seconds between frames, with and without the restart on
// resume: without it the first frame after the pause is held back for the
// whole pause; with it every frame after the pause lasts one period, none
// less (no burst of frames to catch up), and the readout does not count the
// pause as a slow second.
TEST(FrameClockTest, RestartAfterAPauseGivesTheNextFramesOnePeriodEach) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted" : "not restarted");
        Rig rig(600000, 1);
        const int64_t period = rig.clock.normalFramePeriod;
        for (int i = 0; i < 70; ++i) rig.frame(100);
        const int32_t rateBefore = rig.displayedFrameRate;
        ASSERT_EQ(rateBefore, 60);

        rig.counter.value += 10 * rig.counter.frequency;  // paused
        int64_t previous = rig.counter.value;
        if (restart) rig.clock.restart();
        for (int i = 0; i < 61; ++i) {
            const int64_t end = rig.frame(100);
            const int64_t length = end - previous;
            if (restart) {
                EXPECT_GE(length, period) << "frame " << i;
                EXPECT_LE(length, period + 2) << "frame " << i;
            } else if (i == 1) {
                EXPECT_GT(length, 10 * rig.counter.frequency) << "the pause is paid for by a later frame";
            }
            previous = end;
        }
        if (restart) {
            EXPECT_GE(rig.displayedFrameRate, 60);
        }
    }
}

// The headless counter sleeps and ends a wait's last stretch in one step
// each instead of sample by sample: the frames, the readout and the counter
// itself come out as they do on a counter that is sampled without pause.
TEST(FrameClockTest, HeadlessCounterEndsWaitsOnTheSameTicksAsSampling) {
    const int64_t p = 16666;
    const std::vector<int64_t> works = {100, 4166, p - 3000, p - 1, p, p + 1, 3 * p, 2999, 3000, 3001};
    for (int64_t step : {1, 7, 1000, 2500}) {
        SCOPED_TRACE(step);
        Rig sampled(1000000, step);
        sampled.counter.sleepPasses = false;
        platform::HeadlessCounter headless;
        headless.setAutoAdvance(step);
        FrameClock clock{headless};
        clock.start();
        int32_t readout = 0;
        for (int round = 0; round < 40; ++round) {
            for (size_t i = 0; i < works.size(); ++i) {
                const bool turbo = round % 5 == 4 && i < 3;
                if (turbo) {
                    clock.turboOn();
                    sampled.clock.turboOn();
                }
                headless.advance(works[i]);
                clock.wait();
                const int64_t end = clock.paceNow;
                clock.count(readout);
                ASSERT_EQ(end, sampled.frame(works[i])) << "round " << round << " work " << works[i];
                ASSERT_EQ(clock.paceReference, sampled.clock.paceReference);
                ASSERT_EQ(headless.value(), sampled.counter.value);
                ASSERT_EQ(readout, sampled.displayedFrameRate);
                clock.turboOff();
                sampled.clock.turboOff();
            }
        }
        EXPECT_NE(readout, 0);
        EXPECT_GT(headless.sleepsUntil(), 0);
    }
}

TEST(FrameClockTest, HeadlessCounterSleepsAndSpinsWithAndWithoutAStep) {
    platform::HeadlessCounter counter;
    int64_t sample = -1;
    // A counter that never moves by itself is moved to the deadline.
    counter.spinUntil(10, &sample);
    EXPECT_EQ(sample, 10);
    counter.sleepUntil(25);
    EXPECT_EQ(counter.value(), 25);
    counter.setAutoAdvance(3);
    counter.set(5);
    counter.spinUntil(5, &sample);
    EXPECT_EQ(sample, 5);
    EXPECT_EQ(counter.value(), 8);
    counter.spinUntil(12, &sample);
    EXPECT_EQ(sample, 14);
    EXPECT_EQ(counter.value(), 17);
    EXPECT_EQ(counter.samples(), 1 + 1 + 3);
    // A sleep stops on the last sample short of its deadline, and a past deadline leaves the counter be.
    counter.sleepUntil(30);
    EXPECT_EQ(counter.value(), 29);
    counter.sleepUntil(10);
    EXPECT_EQ(counter.value(), 29);
    EXPECT_EQ(counter.samples(), 5) << "a sleep takes no samples";
}

}  // namespace
