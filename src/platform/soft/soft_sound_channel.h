// One in-memory sound buffer as both sides see it. The emulator thread owns the
// bytes and the settings (play, stop, rate, volume, pan) and hands them to the
// audio thread through atomics; written content reaches the mixer as a freshly
// built BandLimitedWave swapped in through a wait-free triple buffer, so the
// mixer never blocks, never allocates and never reads bytes being written.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/soft/band_limited_wave.h"
#include "platform/sound_buffer_playback.h"

namespace platform {

// What every channel needs to know about the output it is mixed into.
struct MixContext {
    double outputRate;  // samples per second
    double cutoffHz;    // no harmonic at or above this frequency is played
    float rampStep;     // largest gain change per output sample (declicking)
};

class SoftSoundChannel {
public:
    SoftSoundChannel(int number, uint32_t length, uint32_t formatRate, uint32_t capabilities);
    SoftSoundChannel(const SoftSoundChannel&) = delete;
    SoftSoundChannel& operator=(const SoftSoundChannel&) = delete;

    // --- emulator thread ---
    int number() const { return number_; }
    uint32_t length() const { return length_; }
    uint32_t formatRate() const { return formatRate_; }
    uint32_t capabilities() const { return capabilities_; }
    uint8_t* data() { return data_.data(); }
    const uint8_t* content() const { return data_.data(); }

    void play(bool looping);
    void stop();
    // Playing as the program sees it: until Stop, or until a one-shot play
    // has reached the end of the buffer.
    bool playing() const;
    bool looping() const { return looping_; }
    void setRate(uint32_t samplesPerSecond);
    uint32_t rate() const { return rate_; }
    void setVolume(int32_t hundredthsOfDecibel);
    int32_t volume() const { return volume_; }
    void setPan(int32_t hundredthsOfDecibel);
    int32_t pan() const { return pan_; }
    // Rebuilds the mixer's picture of the bytes and hands it over.
    void publishContent();
    // Where the mixer is in the buffer, in samples (with fraction).
    double playPosition() const;

    // The whole playback, the mixer's side included, and its replacement.
    // Only while no render is running (the headless backend renders on this
    // thread; the SDL backend locks its audio device around these).
    SoundBufferPlayback savePlayback() const;
    void restorePlayback(const SoundBufferPlayback& playback);

    // --- audio thread ---
    // Adds `count` samples of this channel to `mix`.
    void mixInto(float* mix, int count, const MixContext& context);
    // Moves on by `count` samples exactly as mixInto does (position, gain,
    // end of a one-shot play, content taken over), without making them.
    void skip(size_t count, const MixContext& context);

private:
    template <bool kMix>
    void run(float* mix, size_t count, const MixContext& context);
    // `steps` samples at a steady gain: true when a one-shot play ran out.
    bool stepPosition(uint64_t steps, uint64_t increment, uint64_t end, uint32_t state, uint32_t serial);
    bool stepOnce(uint64_t increment, uint64_t end, uint32_t state, uint32_t serial);
    void endPlay(uint32_t serial);
    float readPeriodic(const float* lower, const float* upper, float upperWeight) const;
    float readGeneral(const BandLimitedWave& wave, uint64_t increment) const;
    void publishGain();

    static constexpr uint32_t kPlaying = 1, kLooping = 2, kSerialShift = 2;
    static constexpr uint32_t kFresh = 4;  // in middle_: the slot there is newer than the mixer's

    const int number_;
    const uint32_t length_;
    const uint32_t formatRate_;
    const uint32_t capabilities_;

    // Emulator thread only.
    std::vector<uint8_t> data_;
    bool playing_ = false;
    bool looping_ = false;
    uint32_t serial_ = 0;  // counts Play calls
    uint32_t rate_;
    int32_t volume_ = 0;
    int32_t pan_ = 0;
    uint32_t back_ = 2;  // triple-buffer slot being built

    // Shared.
    BandLimitedWave waves_[3];
    std::atomic<uint32_t> middle_{1};
    std::atomic<uint32_t> playState_{0};  // serial << 2 | looping | playing
    std::atomic<uint32_t> sharedRate_;
    std::atomic<float> sharedGain_{1.0f};
    std::atomic<uint32_t> endedSerial_{~0u};  // serial of the one-shot play that ran out
    std::atomic<uint64_t> sharedPosition_{0};
    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<uint64_t>::is_always_lock_free);

    // Audio thread only.
    uint32_t front_ = 0;
    uint64_t position_ = 0;  // samples, 32.32 fixed point, below length_ << 32
    float gain_ = 0.0f;
    uint32_t seenSerial_ = 0;
    bool ended_ = false;
};

}  // namespace platform
