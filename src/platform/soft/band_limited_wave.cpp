#include "platform/soft/band_limited_wave.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

// cos and sin of 2 pi k / kTableLength, computed once.
struct Circle {
    double cosine[BandLimitedWave::kTableLength];
    double sine[BandLimitedWave::kTableLength];
};

const Circle& unitCircle() {
    static const Circle circle = [] {
        Circle c;
        for (int k = 0; k < BandLimitedWave::kTableLength; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / BandLimitedWave::kTableLength;
            c.cosine[k] = std::cos(angle);
            c.sine[k] = std::sin(angle);
        }
        return c;
    }();
    return circle;
}

}  // namespace

BandLimitedWave::BandLimitedWave(uint32_t length)
    : length_(length),
      tables_(static_cast<size_t>(kHarmonics + 1) * (kTableLength + 1), 0.0f),
      samples_(length, 0.0f) {}

void BandLimitedWave::build(const uint8_t* bytes) {
    double sum = 0.0;
    for (uint32_t i = 0; i < length_; ++i) sum += bytes[i];
    const double mean = length_ ? sum / length_ : 128.0;
    for (uint32_t i = 0; i < length_; ++i) samples_[i] = static_cast<float>(bytes[i] - mean);

    periodic_ = length_ >= kPeriod && length_ % kPeriod == 0;
    for (uint32_t i = kPeriod; periodic_ && i < length_; ++i) periodic_ = bytes[i] == bytes[i - kPeriod];
    if (!periodic_) return;

    // Harmonic h of the period: (2/N)|X_h| cos(2 pi h t / N + arg X_h); the
    // last one (h = N/2) is real and counts once.
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    double partial[kTableLength];
    for (double& p : partial) p = 0.0;
    float* table0 = &tables_[0];
    for (int j = 0; j <= kTableLength; ++j) table0[j] = 0.0f;
    for (int h = 1; h <= kHarmonics; ++h) {
        double re = 0.0, im = 0.0;
        for (int n = 0; n < kPeriod; ++n) {
            const double angle = kTwoPi * h * n / kPeriod;
            re += bytes[n] * std::cos(angle);
            im -= bytes[n] * std::sin(angle);
        }
        const double scale = (h == kHarmonics ? 1.0 : 2.0) / kPeriod;
        float* table = &tables_[static_cast<size_t>(h) * (kTableLength + 1)];
        const Circle& circle = unitCircle();
        for (int j = 0; j < kTableLength; ++j) {
            // h * j reduced modulo the table length keeps the angle exact.
            const int step = (h * j) % kTableLength;
            partial[j] += scale * (re * circle.cosine[step] - im * circle.sine[step]);
            table[j] = static_cast<float>(partial[j]);
        }
        table[kTableLength] = table[0];
    }
}

}  // namespace platform
