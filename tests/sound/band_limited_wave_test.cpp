#include "platform/soft/band_limited_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using platform::BandLimitedWave;

namespace {

std::vector<uint8_t> repeated(const std::vector<uint8_t>& period, size_t copies) {
    std::vector<uint8_t> bytes;
    for (size_t c = 0; c < copies; ++c) bytes.insert(bytes.end(), period.begin(), period.end());
    return bytes;
}

std::vector<uint8_t> randomPeriod(std::mt19937& random) {
    std::vector<uint8_t> period(32);
    for (uint8_t& b : period) b = static_cast<uint8_t>(random() & 0xFF);
    return period;
}

}  // namespace

// With every harmonic in, the table passes through the samples themselves
// (less their mean) at the sample points: the resynthesis loses nothing.
TEST(BandLimitedWave, FullTableReproducesTheSamplesWithoutTheirMean) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
        const auto period = randomPeriod(random);
        BandLimitedWave wave(32 * 10);
        wave.build(repeated(period, 10).data());
        ASSERT_TRUE(wave.periodic());
        double mean = 0.0;
        for (uint8_t b : period) mean += b;
        mean /= 32;
        const float* table = wave.harmonics(BandLimitedWave::kHarmonics);
        for (int n = 0; n < 32; ++n)
            ASSERT_NEAR(table[n * BandLimitedWave::kOversample], period[n] - mean, 1e-3) << "trial " << trial;
        EXPECT_EQ(table[BandLimitedWave::kTableLength], table[0]);
    }
}

// Table k holds harmonics 1..k of the period at their full strength and
// nothing above: checked with a plain DFT of the 2048-point table against a
// plain DFT of the 32 samples.
TEST(BandLimitedWave, TableKHoldsExactlyHarmonicsOneToK) {
    std::mt19937 random(11);
    const auto period = randomPeriod(random);
    BandLimitedWave wave(96000);
    wave.build(repeated(period, 3000).data());
    auto dft = [](const float* x, int n, int h) {
        std::complex<double> sum = 0;
        for (int i = 0; i < n; ++i) sum += double(x[i]) * std::polar(1.0, -2.0 * std::numbers::pi * h * i / n);
        return sum / double(n);
    };
    std::vector<float> samples(period.begin(), period.end());
    for (int k : {0, 1, 5, 15, 16}) {
        const float* table = wave.harmonics(k);
        for (int h = 0; h <= 40; ++h) {
            const std::complex<double> got = dft(table, BandLimitedWave::kTableLength, h);
            std::complex<double> want = (h >= 1 && h <= k) ? dft(samples.data(), 32, h) : 0.0;
            if (h == 16) want /= 2.0;  // the period's Nyquist bin: a cosine, split between bins 16 and -16
            ASSERT_NEAR(std::abs(got - want), 0.0, 1e-3) << "table " << k << " harmonic " << h;
        }
    }
}

TEST(BandLimitedWave, ContentWithoutA32SamplePeriodTakesTheGeneralPath) {
    std::mt19937 random(3);
    auto bytes = repeated(randomPeriod(random), 100);
    bytes[1234] ^= 1;
    BandLimitedWave wave(static_cast<uint32_t>(bytes.size()));
    wave.build(bytes.data());
    EXPECT_FALSE(wave.periodic());
    double sum = 0.0;
    for (size_t i = 0; i < bytes.size(); ++i) sum += wave.samples()[i];
    EXPECT_NEAR(sum / bytes.size(), 0.0, 1e-3);  // mean removed

    BandLimitedWave odd(33);  // not a whole number of periods
    std::vector<uint8_t> flat(33, 0x80);
    odd.build(flat.data());
    EXPECT_FALSE(odd.periodic());
}
