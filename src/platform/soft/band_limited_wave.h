// The mixer's picture of one sound buffer's content, rebuilt whenever the
// buffer is written. Voices hold a 32-sample waveform repeated over the whole
// buffer and are played at anything from a few to millions of samples per
// second, so a plain interpolating read would fold every harmonic above the
// output's Nyquist frequency back into the audible band. For such buffers the
// period is resynthesised from its discrete Fourier transform as 17 tables,
// table n holding harmonics 1..n only (the mean is dropped: 0x80 is the zero
// line, and the chip's waveforms are all positive-biased, so a voice starting or
// stopping must not thump). The mixer plays the richest table whose harmonics
// all lie below its cut-off, each stored at 64 points per sample so that linear
// interpolation between points adds no audible error.
//
// A buffer whose content is not 32-periodic keeps its samples (mean removed)
// for the general path: linear interpolation when slowed down, a box average
// over the samples each output sample covers when sped up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class BandLimitedWave {
public:
    static constexpr int kPeriod = 32;                   // samples in one waveform period
    static constexpr int kHarmonics = kPeriod / 2;       // 16, the last one at the period's Nyquist
    static constexpr int kOversample = 64;               // table points per sample
    static constexpr int kTableLength = kPeriod * kOversample;  // 2048 points per period

    // Sized for a buffer of `length` bytes; building never allocates.
    explicit BandLimitedWave(uint32_t length);

    // Rebuilds from the buffer's unsigned 8-bit samples (`length` of them).
    void build(const uint8_t* bytes);

    bool periodic() const { return periodic_; }
    uint32_t length() const { return length_; }

    // Harmonics 1..count of the period (count 0..16), kTableLength points plus
    // one guard point equal to the first, so an interpolating read never wraps.
    const float* harmonics(int count) const { return &tables_[static_cast<size_t>(count) * (kTableLength + 1)]; }

    // The samples minus their mean, for content that is not 32-periodic.
    const float* samples() const { return samples_.data(); }

private:
    uint32_t length_;
    bool periodic_ = false;
    std::vector<float> tables_;
    std::vector<float> samples_;
};

}  // namespace platform
