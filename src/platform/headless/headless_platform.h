// The in-memory, deterministic backend used by the tests and the headless
// runner: a scripted message queue, a controllable performance counter, a
// display and a sound device that live in memory, every operation open to
// fault injection and recorded in a call log.
#pragma once

#include <memory>

#include "platform/call_log.h"
#include "platform/fault_injector.h"
#include "platform/platform.h"

namespace platform {

class HeadlessWindowSystem;
class HeadlessCounter;
class SoftScreen;
class SoftSoundSystem;

class HeadlessPlatform : public Platform {
public:
    static constexpr uint32_t kSoundOutputRate = 48000;

    HeadlessPlatform();
    ~HeadlessPlatform() override;

    WindowSystem& windowSystem() override;
    PerformanceCounter& performanceCounter() override;
    HRESULT DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) override;
    HRESULT DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) override;
    bool getSoundBufferPlayback(IDirectSoundBuffer* buffer, SoundBufferPlayback* playback) override;
    bool setSoundBufferPlayback(IDirectSoundBuffer* buffer, const SoundBufferPlayback& playback) override;

    FaultInjector& faults() { return faults_; }
    CallLog& calls() { return calls_; }
    HeadlessWindowSystem& window() { return *window_; }
    HeadlessCounter& counter() { return *counter_; }
    SoftScreen& screen() { return *screen_; }
    SoftSoundSystem& sound() { return *sound_; }
    SoftSoundSystem* softSound() override { return sound_.get(); }

private:
    FaultInjector faults_;
    CallLog calls_;
    std::unique_ptr<HeadlessWindowSystem> window_;
    std::unique_ptr<HeadlessCounter> counter_;
    std::unique_ptr<SoftScreen> screen_;
    std::unique_ptr<SoftSoundSystem> sound_;
};

}  // namespace platform
