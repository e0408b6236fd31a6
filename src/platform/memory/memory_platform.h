// The in-memory backend for any frontend that paces the emulator itself, one
// call per frame (a plug-in core inside its host, a browser build, tests): no
// windows and no message loop, a counter that moves only when the frontend
// asks for the next frame, and the in-memory display and sound devices, whose
// picture and samples the frontend takes after each frame.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace platform {

class SoftScreen;
class SoftSoundSystem;
class StepCounter;
class WindowlessSystem;

class MemoryPlatform : public Platform {
public:
    static constexpr uint32_t kSoundOutputRate = 48000;

    MemoryPlatform();
    ~MemoryPlatform() override;

    WindowSystem& windowSystem() override;
    PerformanceCounter& performanceCounter() override;
    HRESULT DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) override;
    HRESULT DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) override;
    // The mixer's place in each voice buffer, so that a saved state carries it
    // and the sound after a load is the unbroken run's.
    bool getSoundBufferPlayback(IDirectSoundBuffer* buffer, SoundBufferPlayback* playback) override;
    bool setSoundBufferPlayback(IDirectSoundBuffer* buffer, const SoundBufferPlayback& playback) override;

    // Moves the counter on by one frame period: the emulated time that the
    // frame-rate figure counts.
    void beginFrame();

    SoftScreen& screen() { return *screen_; }
    const SoftScreen& screen() const { return *screen_; }
    SoftSoundSystem& sound() { return *sound_; }

private:
    std::unique_ptr<WindowlessSystem> windows_;
    std::unique_ptr<StepCounter> counter_;
    std::unique_ptr<SoftScreen> screen_;
    std::unique_ptr<SoftSoundSystem> sound_;
};

}  // namespace platform
