// A SoftSoundSystem with its DirectSound object and helpers to make voice
// buffers (96000 bytes repeating a 32-sample waveform) and render from them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/soft/soft_direct_sound.h"

namespace sound_test {

using Waveform = std::array<uint8_t, 32>;

// A rising ramp 0x00, 0x00, 0x11, 0x11 .. 0xFF, 0xFF: rich in harmonics.
inline Waveform sawWaveform() {
    Waveform w{};
    for (int i = 0; i < 32; ++i) w[i] = static_cast<uint8_t>((i / 2) * 0x11);
    return w;
}

// Half 0xFF, half 0x00: a full-scale square wave.
inline Waveform squareWaveform() {
    Waveform w{};
    for (int i = 0; i < 32; ++i) w[i] = i < 16 ? 0xFF : 0x00;
    return w;
}

// One cycle of a sine, 4-bit quantised like the chip's samples, positive-biased.
inline Waveform sineWaveform() {
    Waveform w{};
    for (int i = 0; i < 32; ++i) {
        const int nibble = static_cast<int>(std::lround(7.5 + 7.5 * std::sin(2 * 3.14159265358979 * i / 32)));
        w[i] = static_cast<uint8_t>(nibble << 4 | nibble);
    }
    return w;
}

class SoftSoundFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kRate = 48000;
    static constexpr uint32_t kBytes = 96000;

    SoftSoundFixture() {
        EXPECT_EQ(platform::createSoftDirectSound(system, &faults, &calls, &device), platform::DS_OK);
    }
    ~SoftSoundFixture() override {
        for (platform::IDirectSoundBuffer* b : buffers) b->Release();
        if (device) device->Release();
    }

    platform::IDirectSoundBuffer* createBuffer(const Waveform& wave, uint32_t bytes = kBytes) {
        platform::WAVEFORMATEX format{platform::WAVE_FORMAT_PCM, 1, 96000, 96000, 1, 8, 0};
        platform::DSBUFFERDESC description{sizeof(platform::DSBUFFERDESC),
                                           platform::DSBCAPS_CTRLFREQUENCY | platform::DSBCAPS_CTRLPAN |
                                               platform::DSBCAPS_CTRLVOLUME,
                                           bytes, 0, &format};
        platform::IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), platform::DS_OK);
        if (!buffer) return nullptr;
        buffers.push_back(buffer);
        fill(buffer, wave, bytes);
        return buffer;
    }

    static void fill(platform::IDirectSoundBuffer* buffer, const Waveform& wave, uint32_t bytes = kBytes) {
        void* r1 = nullptr;
        void* r2 = nullptr;
        platform::DWORD l1 = 0, l2 = 0;
        ASSERT_EQ(buffer->Lock(0, bytes, &r1, &l1, &r2, &l2, 0), platform::DS_OK);
        for (platform::DWORD i = 0; i < l1; ++i) static_cast<uint8_t*>(r1)[i] = wave[i % 32];
        for (platform::DWORD i = 0; i < l2; ++i) static_cast<uint8_t*>(r2)[i] = wave[(l1 + i) % 32];
        buffer->Unlock(r1, l1, r2, l2);
    }

    // A looping buffer of `wave` at `rate` samples per second and `volume`.
    platform::IDirectSoundBuffer* playing(const Waveform& wave, uint32_t rate, int32_t volume = 0) {
        platform::IDirectSoundBuffer* buffer = createBuffer(wave);
        buffer->SetFrequency(rate);
        buffer->SetVolume(volume);
        buffer->Play(0, 0, platform::DSBPLAY_LOOPING);
        return buffer;
    }

    std::vector<int16_t> render(size_t count) {
        std::vector<int16_t> out(count);
        system.render(out.data(), count);
        return out;
    }

    platform::SoftSoundSystem system{kRate};
    platform::FaultInjector faults;
    platform::CallLog calls;
    platform::IDirectSound* device = nullptr;
    std::vector<platform::IDirectSoundBuffer*> buffers;
};

}  // namespace sound_test
