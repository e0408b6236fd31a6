// The controllable counter: it moves only when told to, or by a fixed step per sample.
#include "platform/headless/headless_counter.h"

#include <gtest/gtest.h>

// Follows one counter through a chain of steps, each starting from the value the last one left. A
// sample returns the value first and steps afterwards: from 250 with a step of 10, two samples
// give 250 and 260 and leave 270. Frequency queries do not count as samples.
TEST(HeadlessCounterTest, MovesOnlyWhenToldOrByItsStepPerSample) {
    platform::HeadlessCounter counter;
    int64_t value = -1;
    int64_t frequency = 0;
    counter.QueryPerformanceFrequency(&frequency);
    EXPECT_EQ(frequency, 1000000);
    counter.QueryPerformanceCounter(&value);
    counter.QueryPerformanceCounter(&value);
    EXPECT_EQ(value, 0);
    counter.advance(250);
    counter.QueryPerformanceCounter(&value);
    EXPECT_EQ(value, 250);
    counter.setAutoAdvance(10);
    counter.QueryPerformanceCounter(&value);
    counter.QueryPerformanceCounter(&value);
    EXPECT_EQ(value, 260);
    EXPECT_EQ(counter.value(), 270);
    EXPECT_EQ(counter.samples(), 5);
    counter.setFrequency(600);
    counter.set(5);
    counter.QueryPerformanceFrequency(&frequency);
    counter.QueryPerformanceCounter(&value);
    EXPECT_EQ(frequency, 600);
    EXPECT_EQ(value, 5);
}
