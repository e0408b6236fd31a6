// Everything the emulator asks of its host: one object per backend (SDL2 for the
// real program, headless for tests and the headless runner).
#pragma once

#include "platform/direct_draw.h"
#include "platform/direct_sound.h"
#include "platform/performance_counter.h"
#include "platform/sound_buffer_playback.h"
#include "platform/window_system.h"

namespace platform {

class SoftSoundSystem;

class Platform {
public:
    virtual ~Platform() = default;

    virtual WindowSystem& windowSystem() = 0;
    virtual PerformanceCounter& performanceCounter() = 0;

    // driver/device null = the default device; outer must be null.
    virtual HRESULT DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) = 0;
    virtual HRESULT DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) = 0;

    // The playback of a buffer made by this platform's DirectSound, read and
    // replaced between frames (saved states). False where the backend cannot:
    // the buffer is then left as it is.
    virtual bool getSoundBufferPlayback(IDirectSoundBuffer*, SoundBufferPlayback*) { return false; }
    virtual bool setSoundBufferPlayback(IDirectSoundBuffer*, const SoundBufferPlayback&) { return false; }
    // The device that mixes this platform's sound, where it is ours (null:
    // none yet, or the system's own).
    virtual SoftSoundSystem* softSound() { return nullptr; }
};

}  // namespace platform
