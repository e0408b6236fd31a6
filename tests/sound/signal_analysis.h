// Measurements on rendered sound for the tests: tone amplitudes, the pitch of
// the strongest tone near a frequency, and what is left once the harmonics of
// a tone are taken out.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sound_test {

// Amplitude of the component at `hz` (any frequency), Hann-windowed.
inline double toneAmplitude(const std::vector<int16_t>& x, double hz, double rate) {
    const size_t n = x.size();
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
        windowSum += window;
        const double s0 = x[i] * window + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
    return 2.0 * std::sqrt(re * re + im * im) / windowSum;
}

// The frequency of the strongest component within +-2 % of `nearHz`.
inline double peakFrequency(const std::vector<int16_t>& x, double nearHz, double rate) {
    double best = nearHz, bestAmplitude = -1.0;
    for (int step = -200; step <= 200; ++step) {
        const double hz = nearHz * (1.0 + step * 0.0001);
        const double a = toneAmplitude(x, hz, rate);
        if (a > bestAmplitude) bestAmplitude = a, best = hz;
    }
    double lo = best * 0.9999, hi = best * 1.0001;  // refine inside the winning step
    for (int i = 0; i < 60; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (toneAmplitude(x, m1, rate) < toneAmplitude(x, m2, rate)) lo = m1; else hi = m2;
    }
    return 0.5 * (lo + hi);
}

// For a window holding a whole number of cycles of every harmonic of
// `fundamentalHz`: the RMS of what remains after removing the mean and every
// harmonic below rate / 2, relative to the RMS of those harmonics.
inline double residualRatio(const std::vector<int16_t>& x, double fundamentalHz, double rate) {
    const size_t n = x.size();
    double mean = 0.0, total = 0.0;
    for (int16_t v : x) mean += v;
    mean /= n;
    for (int16_t v : x) total += (v - mean) * (v - mean);
    double harmonic = 0.0;
    for (int h = 1; h * fundamentalHz < rate / 2; ++h) {
        const double w = 2.0 * std::numbers::pi * h * fundamentalHz / rate;
        double c = 0.0, s = 0.0;
        for (size_t i = 0; i < n; ++i) c += (x[i] - mean) * std::cos(w * i), s += (x[i] - mean) * std::sin(w * i);
        harmonic += 2.0 * (c * c + s * s) / n;
    }
    return std::sqrt(std::max(0.0, total - harmonic) / harmonic);
}

inline double rms(const std::vector<int16_t>& x) {
    double sum = 0.0;
    for (int16_t v : x) sum += double(v) * v;
    return std::sqrt(sum / x.size());
}

}  // namespace sound_test
