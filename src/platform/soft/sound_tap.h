// A copy of what the sound device mixes, for the clip key: the audio thread
// puts each render's samples in, the frame's thread takes a frame's worth
// out. One writer and one reader, no lock, no allocation; while it is not
// armed nothing goes in, and what does not fit is dropped.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

class SoundTap {
public:
    static constexpr size_t kCapacity = 1 << 16;  // over a second at 48 kHz

    // Reader: starts afresh, what was put in before is dropped.
    void arm() {
        read_.store(write_.load(std::memory_order_acquire), std::memory_order_release);
        armed_.store(true, std::memory_order_release);
    }
    void disarm() { armed_.store(false, std::memory_order_release); }

    // Writer (the render).
    void put(const int16_t* samples, size_t count) {
        if (!armed_.load(std::memory_order_acquire)) return;
        size_t write = write_.load(std::memory_order_relaxed);
        const size_t read = read_.load(std::memory_order_acquire);
        for (size_t i = 0; i < count && write - read < kCapacity; ++i, ++write) ring_[write % kCapacity] = samples[i];
        write_.store(write, std::memory_order_release);
    }

    // Reader: `count` samples, silence for those not mixed yet.
    void take(int16_t* out, size_t count) {
        size_t read = read_.load(std::memory_order_relaxed);
        const size_t write = write_.load(std::memory_order_acquire);
        size_t i = 0;
        for (; i < count && read < write; ++i, ++read) out[i] = ring_[read % kCapacity];
        for (; i < count; ++i) out[i] = 0;
        read_.store(read, std::memory_order_release);
    }

private:
    std::array<int16_t, kCapacity> ring_{};
    std::atomic<size_t> write_{0};
    std::atomic<size_t> read_{0};
    std::atomic<bool> armed_{false};
};

}  // namespace platform
