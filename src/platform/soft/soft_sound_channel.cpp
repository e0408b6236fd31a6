#include "platform/soft/soft_sound_channel.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Hundredths of a decibel to an amplitude factor; -10000 and below is silence.
float decibelGain(int32_t hundredths) {
    if (hundredths <= -10000) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

}  // namespace

SoftSoundChannel::SoftSoundChannel(int number, uint32_t length, uint32_t formatRate, uint32_t capabilities)
    : number_(number),
      length_(length),
      formatRate_(formatRate),
      capabilities_(capabilities),
      data_(length, 0x80),
      rate_(formatRate),
      waves_{BandLimitedWave(length), BandLimitedWave(length), BandLimitedWave(length)},
      sharedRate_(formatRate) {
    waves_[front_].build(data_.data());
}

void SoftSoundChannel::play(bool looping) {
    playing_ = true;
    looping_ = looping;
    ++serial_;
    playState_.store(serial_ << kSerialShift | (looping ? kLooping : 0) | kPlaying, std::memory_order_release);
}

void SoftSoundChannel::stop() {
    playing_ = false;
    playState_.store(serial_ << kSerialShift | (looping_ ? kLooping : 0), std::memory_order_release);
}

bool SoftSoundChannel::playing() const {
    if (!playing_) return false;
    return looping_ || endedSerial_.load(std::memory_order_acquire) != (serial_ & (~0u >> kSerialShift));
}

void SoftSoundChannel::setRate(uint32_t samplesPerSecond) {
    rate_ = samplesPerSecond;
    sharedRate_.store(samplesPerSecond, std::memory_order_release);
}

void SoftSoundChannel::setVolume(int32_t hundredthsOfDecibel) {
    volume_ = hundredthsOfDecibel;
    publishGain();
}

void SoftSoundChannel::setPan(int32_t hundredthsOfDecibel) {
    pan_ = hundredthsOfDecibel;
    publishGain();
}

// The output is mono: a panned buffer is heard as the mean of its two sides,
// the far side attenuated by the pan value.
void SoftSoundChannel::publishGain() {
    const float left = pan_ > 0 ? decibelGain(-pan_) : 1.0f;
    const float right = pan_ < 0 ? decibelGain(pan_) : 1.0f;
    sharedGain_.store(decibelGain(volume_) * 0.5f * (left + right), std::memory_order_release);
}

void SoftSoundChannel::publishContent() {
    waves_[back_].build(data_.data());
    back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & ~kFresh;
}

double SoftSoundChannel::playPosition() const {
    return static_cast<double>(sharedPosition_.load(std::memory_order_acquire)) / 4294967296.0;
}

SoundBufferPlayback SoftSoundChannel::savePlayback() const {
    SoundBufferPlayback playback;
    playback.playing = playing_;
    playback.looping = looping_;
    playback.rate = rate_;
    playback.volume = volume_;
    playback.pan = pan_;
    playback.position = position_;
    playback.gain = gain_;
    playback.ended = ended_;
    playback.restartPending = (serial_ & (~0u >> kSerialShift)) != seenSerial_;
    return playback;
}

void SoftSoundChannel::restorePlayback(const SoundBufferPlayback& playback) {
    constexpr uint32_t kSerialMask = ~0u >> kSerialShift;
    playing_ = playback.playing;
    looping_ = playback.looping;
    // A fresh serial: whatever the mixer remembers of earlier plays is void.
    ++serial_;
    seenSerial_ = (playback.restartPending ? serial_ - 1 : serial_) & kSerialMask;
    ended_ = playback.ended;
    endedSerial_.store(ended_ && !playback.restartPending ? serial_ & kSerialMask : ~0u, std::memory_order_release);
    playState_.store(serial_ << kSerialShift | (looping_ ? kLooping : 0) | (playing_ ? kPlaying : 0),
                     std::memory_order_release);
    setRate(playback.rate);
    volume_ = playback.volume;
    pan_ = playback.pan;
    publishGain();
    const uint64_t end = static_cast<uint64_t>(length_) << 32;
    position_ = playback.position < end ? playback.position : 0;
    sharedPosition_.store(position_, std::memory_order_release);
    gain_ = playback.gain;
}

float SoftSoundChannel::readPeriodic(const float* lower, const float* upper, float upperWeight) const {
    constexpr int kFractionBits = 32 - 6;  // 64 table points per sample
    const uint32_t sample = static_cast<uint32_t>(position_ >> 32) % BandLimitedWave::kPeriod;
    const uint32_t fraction = static_cast<uint32_t>(position_);
    const uint32_t point = sample * BandLimitedWave::kOversample + (fraction >> kFractionBits);
    const float t = static_cast<float>(fraction & ((1u << kFractionBits) - 1)) * (1.0f / (1u << kFractionBits));
    const float low = lower[point] + t * (lower[point + 1] - lower[point]);
    const float high = upper[point] + t * (upper[point + 1] - upper[point]);
    return low + upperWeight * (high - low);
}

// Content without a 32-sample period: linear interpolation when slowed down;
// when sped up, the mean of the samples this output sample steps over, a box
// filter that keeps most of the folded-back energy out.
float SoftSoundChannel::readGeneral(const BandLimitedWave& wave, uint64_t increment) const {
    const float* s = wave.samples();
    uint32_t index = static_cast<uint32_t>(position_ >> 32);
    const uint32_t span = static_cast<uint32_t>(increment >> 32);
    if (span <= 1) {
        const float t = static_cast<float>(static_cast<uint32_t>(position_)) * (1.0f / 4294967296.0f);
        const uint32_t next = index + 1 == length_ ? 0 : index + 1;
        return s[index] + t * (s[next] - s[index]);
    }
    float sum = 0.0f;
    for (uint32_t k = 0; k < span; ++k) {
        sum += s[index];
        if (++index == length_) index = 0;
    }
    return sum / static_cast<float>(span);
}

void SoftSoundChannel::mixInto(float* mix, int count, const MixContext& context) {
    run<true>(mix, static_cast<size_t>(count), context);
}

void SoftSoundChannel::skip(size_t count, const MixContext& context) { run<false>(nullptr, count, context); }

// One sample on: a looping buffer wraps, a one-shot buffer that reaches its
// end stops there (true).
bool SoftSoundChannel::stepOnce(uint64_t increment, uint64_t end, uint32_t state, uint32_t serial) {
    position_ += increment;
    if (position_ < end) return false;
    if (state & kLooping) {
        position_ %= end;
        return false;
    }
    endPlay(serial);
    return true;
}

// A one-shot play has reached the end of its buffer: it stops there and says so.
void SoftSoundChannel::endPlay(uint32_t serial) {
    ended_ = true;
    gain_ = 0.0f;
    position_ = 0;
    endedSerial_.store(serial, std::memory_order_release);
}

// The same steps as the sample loop below takes while the gain holds still,
// in one go where the arithmetic allows.
bool SoftSoundChannel::stepPosition(uint64_t steps, uint64_t increment, uint64_t end, uint32_t state,
                                    uint32_t serial) {
    // position + steps * increment < (steps + 1) * end must not overflow.
    const bool closedForm = increment < end && steps < (1u << 20) && end <= UINT64_MAX / (steps + 1);
    if (!closedForm) {
        for (uint64_t i = 0; i < steps; ++i) {
            if (stepOnce(increment, end, state, serial)) return true;
        }
        return false;
    }
    if (!(state & kLooping) && increment != 0) {
        const uint64_t toEnd = (end - position_ + increment - 1) / increment;  // samples until the end is reached
        if (toEnd <= steps) {
            endPlay(serial);
            return true;
        }
    }
    position_ = (position_ + steps * increment) % end;
    return false;
}

template <bool kMix>
void SoftSoundChannel::run(float* mix, size_t count, const MixContext& context) {
    const uint32_t state = playState_.load(std::memory_order_acquire);
    const uint32_t serial = state >> kSerialShift;
    if (serial != seenSerial_) {
        seenSerial_ = serial;
        if (ended_) {  // a new play after a one-shot ran out starts from the beginning
            ended_ = false;
            position_ = 0;
        }
    }
    const bool audible = (state & kPlaying) && !ended_;
    const float target = audible ? sharedGain_.load(std::memory_order_acquire) : 0.0f;
    if (!audible && gain_ == 0.0f) return;

    if (middle_.load(std::memory_order_acquire) & kFresh)
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & ~kFresh;
    const BandLimitedWave& wave = waves_[front_];

    const uint32_t rate = sharedRate_.load(std::memory_order_acquire);
    const uint64_t increment =
        static_cast<uint64_t>((static_cast<double>(rate) * 4294967296.0) / context.outputRate + 0.5);
    const uint64_t end = static_cast<uint64_t>(length_) << 32;

    // Band limit: harmonics 1..harmonics-1 in full, the top one faded in as it
    // moves down from the cut-off, so a pitch sweep never switches abruptly.
    const float* lower = wave.harmonics(0);
    const float* upper = wave.harmonics(0);
    float upperWeight = 0.0f;
    if (kMix && wave.periodic()) {
        const double fundamental = rate / static_cast<double>(BandLimitedWave::kPeriod);
        const double room = context.cutoffHz / fundamental;  // harmonics below the cut-off: h < room
        int top = static_cast<int>(std::ceil(room)) - 1;
        top = std::min(top, BandLimitedWave::kHarmonics);
        if (top >= 1) {
            lower = wave.harmonics(top - 1);
            upper = wave.harmonics(top);
            upperWeight = static_cast<float>(std::min(1.0, (room - top) * (top + 1) / room));
        }
    }

    for (size_t i = 0; i < count; ++i) {
        if (gain_ != target) gain_ = gain_ < target ? std::min(target, gain_ + context.rampStep)
                                                    : std::max(target, gain_ - context.rampStep);
        else if (gain_ == 0.0f && !audible) break;  // faded out: the position stays where it is
        else if constexpr (!kMix) {
            stepPosition(count - i, increment, end, state, serial);  // the gain holds for the rest
            break;
        }
        if constexpr (kMix) {
            if (gain_ != 0.0f) {
                const float value = wave.periodic() ? readPeriodic(lower, upper, upperWeight)
                                                    : readGeneral(wave, increment);
                mix[i] += value * gain_;
            }
        }
        if (stepOnce(increment, end, state, serial)) break;
    }
    sharedPosition_.store(position_, std::memory_order_release);
}

}  // namespace platform
