// The in-memory sound device behind both backends: it keeps the buffers that
// programs create through the DirectSound-shaped objects (soft_direct_sound.h)
// and mixes every playing one into mono 16-bit samples at the output rate.
//
// Threads: the buffer operations come from one thread (the emulator's), render
// from another (the audio device's callback) or from the same one (headless).
// render never allocates and never waits; everything it reads is handed over
// through atomics (see SoftSoundChannel). Buffers released by the program are
// freed on the emulator thread once no render can still be looking at them.
//
// Levels: an 8-bit sample's deviation from 0x80 is scaled by 64, so one
// full-scale voice swings +-8192 and three of them, with the overshoot of
// band-limited edges, still fit in 16 bits; the final conversion saturates
// rather than wraps for content louder than that.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/soft/soft_sound_channel.h"
#include "platform/soft/sound_tap.h"

namespace platform {

class SoftSoundSystem {
public:
    static constexpr int kMaxBuffers = 32;
    static constexpr uint32_t kMaxRate = 3 * 0xFFFFF;  // the fastest a voice can be driven
    static constexpr float kOutputScale = 64.0f;       // per unit of 8-bit sample deviation
    static constexpr double kRampSeconds = 0.004;      // a full-scale gain change takes this long
    static constexpr double kCutoffFraction = 0.45;    // of the output rate: the band-limit

    explicit SoftSoundSystem(uint32_t outputRate);
    ~SoftSoundSystem();
    SoftSoundSystem(const SoftSoundSystem&) = delete;
    SoftSoundSystem& operator=(const SoftSoundSystem&) = delete;

    uint32_t outputRate() const { return outputRate_; }

    // Audio thread (or the emulator thread when headless): the next `count`
    // output samples. Deterministic: the same calls give the same samples.
    void render(int16_t* out, size_t count);
    // The same as rendering `count` samples and throwing them away, without
    // making them: for a caller with nobody listening, on the thread that
    // changes the buffers (headless). Every buffer's playback (position, gain,
    // the end of a one-shot play) comes out exactly as rendering leaves it, so
    // later samples and saved playbacks are the same.
    void skip(size_t count);
    // Every render's samples are also put into `tap` (null: none). The tap
    // must stay as long as the device renders.
    void setTap(SoundTap* tap) { tap_.store(tap, std::memory_order_release); }

    // --- emulator thread ---
    // A new buffer, numbered in creation order from 0; null when all are in use.
    SoftSoundChannel* createChannel(uint32_t length, uint32_t formatRate, uint32_t capabilities);
    // The buffer is gone for the program; its memory is reclaimed later.
    void retireChannel(SoftSoundChannel* channel);

    // Test aid: a lock larger than `bytes` is handed out as two regions, the
    // first `bytes` long, the way a device whose lock wraps would (0: never).
    void splitLocksAt(uint32_t bytes) { lockSplit_ = bytes; }
    uint32_t lockSplit() const { return lockSplit_; }

    // Inspection: the live buffer with this creation number, or null.
    const SoftSoundChannel* channel(int number) const;
    int buffersCreated() const { return created_; }

private:
    void reclaim();

    struct Retired {
        std::unique_ptr<SoftSoundChannel> channel;
        uint64_t renderMark;  // renders started when it was retired
    };

    const uint32_t outputRate_;
    const MixContext context_;
    std::atomic<SoftSoundChannel*> slots_[kMaxBuffers] = {};
    std::atomic<SoundTap*> tap_{nullptr};
    std::atomic<uint64_t> rendersStarted_{0};
    std::atomic<uint64_t> rendersFinished_{0};

    // Emulator thread only.
    std::vector<std::unique_ptr<SoftSoundChannel>> live_;
    std::vector<Retired> retired_;
    int created_ = 0;
    uint32_t lockSplit_ = 0;
};

}  // namespace platform
