// The player's volume (0 to 100 %) on a DirectSound buffer's attenuation
// (hundredths of a decibel, 0 full, -10000 silent). Where DirectSound mixes
// the voices itself, the player's level is added to the attenuation the
// emulated machine sets on each voice, so the machine's own levels keep their
// relation and the player's control stays outside the emulation.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

constexpr int32_t kSilentAttenuation = -10000;

// 100 % is no change, 50 % about -6 dB (half the amplitude), 0 % silence.
inline int32_t playerAttenuation(int percent) {
    if (percent <= 0) return kSilentAttenuation;
    if (percent >= 100) return 0;
    const double decibels = 20.0 * std::log10(percent / 100.0);
    return std::max(kSilentAttenuation, static_cast<int32_t>(std::lround(decibels * 100.0)));
}

// The attenuation a buffer plays at: the machine's for the voice and the player's.
inline int32_t withPlayerVolume(int32_t machineAttenuation, int percent) {
    if (percent <= 0) return kSilentAttenuation;
    return std::clamp(machineAttenuation + playerAttenuation(percent), kSilentAttenuation, int32_t{0});
}

}  // namespace platform
