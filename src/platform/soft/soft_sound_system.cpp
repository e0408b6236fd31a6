#include "platform/soft/soft_sound_system.h"

#include <algorithm>
#include <cmath>

namespace platform {

SoftSoundSystem::SoftSoundSystem(uint32_t outputRate)
    : outputRate_(outputRate),
      context_{static_cast<double>(outputRate), kCutoffFraction * outputRate,
               static_cast<float>(1.0 / std::max(1.0, kRampSeconds * outputRate))} {
    live_.reserve(kMaxBuffers);
    retired_.reserve(kMaxBuffers);
}

// Whoever renders on another thread has stopped by now (the audio output is
// closed before the system goes).
SoftSoundSystem::~SoftSoundSystem() = default;

void SoftSoundSystem::render(int16_t* out, size_t count) {
    constexpr size_t kChunk = 64;  // settings are picked up at least every 64 samples
    rendersStarted_.fetch_add(1, std::memory_order_seq_cst);
    int16_t* const start = out;
    const size_t total = count;
    float mix[kChunk];
    while (count > 0) {
        const size_t n = std::min(count, kChunk);
        std::fill(mix, mix + n, 0.0f);
        for (std::atomic<SoftSoundChannel*>& slot : slots_) {
            SoftSoundChannel* channel = slot.load(std::memory_order_seq_cst);
            if (channel) channel->mixInto(mix, static_cast<int>(n), context_);
        }
        for (size_t i = 0; i < n; ++i) {
            const float value = std::nearbyint(mix[i] * kOutputScale);
            out[i] = static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
        }
        out += n;
        count -= n;
    }
    if (SoundTap* tap = tap_.load(std::memory_order_acquire)) tap->put(start, total);
    rendersFinished_.fetch_add(1, std::memory_order_seq_cst);
}

// Render takes the buffers' settings afresh every 64 samples; skipped on the
// thread that changes them, they cannot change in between, so each buffer
// moves on by the whole count at once.
void SoftSoundSystem::skip(size_t count) {
    rendersStarted_.fetch_add(1, std::memory_order_seq_cst);
    for (std::atomic<SoftSoundChannel*>& slot : slots_) {
        SoftSoundChannel* channel = slot.load(std::memory_order_seq_cst);
        if (channel) channel->skip(count, context_);
    }
    rendersFinished_.fetch_add(1, std::memory_order_seq_cst);
}

SoftSoundChannel* SoftSoundSystem::createChannel(uint32_t length, uint32_t formatRate, uint32_t capabilities) {
    reclaim();
    for (std::atomic<SoftSoundChannel*>& slot : slots_) {
        if (slot.load(std::memory_order_relaxed)) continue;
        auto channel = std::make_unique<SoftSoundChannel>(created_++, length, formatRate, capabilities);
        SoftSoundChannel* raw = channel.get();
        live_.push_back(std::move(channel));
        slot.store(raw, std::memory_order_seq_cst);
        return raw;
    }
    return nullptr;
}

// A render that started before the slot was emptied may still be mixing the
// channel, so it is kept until every such render has finished.
void SoftSoundSystem::retireChannel(SoftSoundChannel* channel) {
    for (std::atomic<SoftSoundChannel*>& slot : slots_) {
        if (slot.load(std::memory_order_relaxed) == channel) slot.store(nullptr, std::memory_order_seq_cst);
    }
    auto it = std::find_if(live_.begin(), live_.end(), [&](const auto& c) { return c.get() == channel; });
    if (it == live_.end()) return;
    retired_.push_back({std::move(*it), rendersStarted_.load(std::memory_order_seq_cst)});
    live_.erase(it);
    reclaim();
}

void SoftSoundSystem::reclaim() {
    const uint64_t finished = rendersFinished_.load(std::memory_order_seq_cst);
    std::erase_if(retired_, [&](const Retired& r) { return finished >= r.renderMark; });
}

const SoftSoundChannel* SoftSoundSystem::channel(int number) const {
    for (const auto& c : live_)
        if (c->number() == number) return c.get();
    return nullptr;
}

}  // namespace platform
