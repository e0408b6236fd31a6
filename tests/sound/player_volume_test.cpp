// The player's volume where DirectSound mixes: added to the machine's own
// attenuation of each voice, as amplitude (50 % is half, not half the dB).
#include "platform/player_volume.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PlayerVolume, ScalesTheAmplitudeOnTopOfTheMachinesLevel) {
    struct Case {
        int32_t machine;
        int percent;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 100, 0},          {-1200, 100, -1200},  // full: the machine's level as it is
        {0, 50, -602},        {-1200, 50, -1802},   // half the amplitude: about -6 dB more
        {0, 10, -2000},       {-9000, 10, -10000},  // never below silence
        {0, 0, -10000},       {-1200, 0, -10000},   // 0 %: silent whatever the voice
        {-10000, 100, -10000},                      // a silent voice stays silent
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::withPlayerVolume(c.machine, c.percent), c.expected) << c.machine << " at " << c.percent << " %";
    // The amplitude really is the percentage: 10^(attenuation / 2000).
    for (int percent = 1; percent <= 100; ++percent)
        EXPECT_NEAR(std::pow(10.0, platform::playerAttenuation(percent) / 2000.0), percent / 100.0, 0.001) << percent;
}
