// Opening and closing the SDL audio output, with SDL's dummy driver standing
// in for a sound card and an unknown driver for a machine without one.
#include "platform/sdl/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/soft/soft_direct_sound.h"

namespace {

TEST(SdlAudioOutput, OpensTheDeviceAndCarriesADirectSound) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto output = platform::SdlAudioOutput::open();
    ASSERT_NE(output, nullptr);
    EXPECT_GT(output->rate(), 0u);
    platform::IDirectSound* device = nullptr;
    ASSERT_EQ(platform::createSoftDirectSound(output->system(), nullptr, nullptr, &device), platform::DS_OK);
    platform::WAVEFORMATEX format{platform::WAVE_FORMAT_PCM, 1, 96000, 96000, 1, 8, 0};
    platform::DSBUFFERDESC d{sizeof(platform::DSBUFFERDESC), platform::DSBCAPS_CTRLFREQUENCY, 96000, 0, &format};
    platform::IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&d, &buffer, nullptr), platform::DS_OK);
    buffer->SetFrequency(12288);
    buffer->Play(0, 0, platform::DSBPLAY_LOOPING);  // mixed on SDL's thread from here on
    buffer->Stop();
    buffer->Release();
    device->Release();
    output.reset();  // closes the device while the callback may be running
}

TEST(SdlAudioOutput, NoDeviceGivesNull) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(platform::SdlAudioOutput::open(), nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(platform::SdlAudioOutput::open(), nullptr) << "and SDL is left usable";
}

// The player's volume on the device's samples: a straight scale, exact at
// 100 %, silence at 0, the extremes of the 16-bit range without overflow.
TEST(SdlAudioOutput, VolumeScalesTheMixedSamples) {
    const int16_t mixed[] = {0, 1, -1, 99, -99, 1000, -1000, 32767, -32768};
    struct Case {
        int percent;
        std::vector<int16_t> heard;
    };
    const Case cases[] = {
        {100, {0, 1, -1, 99, -99, 1000, -1000, 32767, -32768}},
        {50, {0, 0, 0, 49, -49, 500, -500, 16383, -16384}},
        {10, {0, 0, 0, 9, -9, 100, -100, 3276, -3276}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> samples(std::begin(mixed), std::end(mixed));
        platform::SdlAudioOutput::applyVolume(samples.data(), samples.size(), c.percent);
        EXPECT_EQ(samples, c.heard) << c.percent << " %";
    }
}

}  // namespace
