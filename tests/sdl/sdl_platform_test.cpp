/*
 * Checks the SDL host's sound and clock through the Windows-style interfaces it offers. The sound
 * test makes three hosts in turn, one with a working audio device, one without and one muted; the
 * clock test compares the performance counter with SDL's own.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/soft/soft_direct_sound.h"
#include "sdl/sdl_test_host.h"

namespace platform {
namespace {

using SdlPlatformTest = SdlTestHost;

TEST_F(SdlPlatformTest, SoundOnTheAudioDeviceAndSilenceWithoutOne) {
    const HWND window = createWindow(64, 48);
    IDirectSound* directSound = nullptr;
    ASSERT_EQ(host->DirectSoundCreate(nullptr, &directSound, nullptr), DS_OK);
    ASSERT_NE(directSound, nullptr);
    EXPECT_EQ(directSound->SetCooperativeLevel(window, DSSCL_PRIORITY), DS_OK);
    // Mono, 8 bits, 22050 samples a second: one byte a sample, hence 22050 bytes a second and a
    // block of 1. The 32-byte buffer below lasts about 1.5 ms, so it is looped.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME, 32,
                             0, &format};
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(directSound->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    buffer->Release();
    directSound->Release();

    // A second host whose audio driver does not exist has no speakers to give.
    host.reset();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    host = std::make_unique<SdlPlatform>();
    // A non-null marker, so that the null check below proves the failing call cleared the pointer.
    directSound = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(host->DirectSoundCreate(nullptr, &directSound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(directSound, nullptr);

    // Muted, with speakers there: none are asked for, the run is silent.
    host.reset();
    // Names a driver that exists again, so the refusal below comes from the mute setting and not
    // from the driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlSettings muted;
    muted.mute = true;
    host = std::make_unique<SdlPlatform>(muted);
    directSound = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(host->DirectSoundCreate(nullptr, &directSound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(directSound, nullptr);
}

TEST_F(SdlPlatformTest, CounterRunsForwardAtItsFrequency) {
    PerformanceCounter& counter = host->performanceCounter();
    int64_t frequency = 0;
    EXPECT_TRUE(counter.QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency, static_cast<int64_t>(SDL_GetPerformanceFrequency()));
    EXPECT_GT(frequency, 0);
    int64_t first = 0;
    int64_t second = 0;
    EXPECT_TRUE(counter.QueryPerformanceCounter(&first));
    EXPECT_TRUE(counter.QueryPerformanceCounter(&second));
    // Equality is allowed, as two reads in a row can fall within the same tick.
    EXPECT_GE(second, first);
}

}  // namespace
}  // namespace platform
