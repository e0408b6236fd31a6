// Opening and closing the SDL audio output, with SDL's dummy driver standing
// in for a sound card and an unknown driver for a machine without one.
#include "platform/sdl/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
