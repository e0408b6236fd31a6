/*
 * Hands the emulator DirectDraw and DirectSound objects built over the one screen and one sound
 * system owned here, so what the emulator draws and plays can be taken back through screen() and
 * sound(). The frontend calls beginFrame() before each frame, which moves the counter on by 100000
 * ticks (6000000 / 60).
 */
#include "platform/memory/memory_platform.h"

#include "platform/memory/step_counter.h"
#include "platform/memory/windowless_system.h"
#include "platform/soft/soft_direct_draw.h"
#include "platform/soft/soft_direct_sound.h"
#include "platform/soft/soft_sound_system.h"

namespace platform {

MemoryPlatform::MemoryPlatform()
    : windows_(std::make_unique<WindowlessSystem>()),
      counter_(std::make_unique<StepCounter>()),
      screen_(std::make_unique<SoftScreen>()),
      sound_(std::make_unique<SoftSoundSystem>(kSoundOutputRate)) {}

// Defaulted here and not in the header, which only forward-declares the four owned types:
// unique_ptr needs the complete type to delete it.
MemoryPlatform::~MemoryPlatform() = default;

WindowSystem& MemoryPlatform::windowSystem() { return *windows_; }

PerformanceCounter& MemoryPlatform::performanceCounter() { return *counter_; }

HRESULT MemoryPlatform::DirectDrawCreate(const void*, IDirectDraw** directDraw, void*) {
    return createSoftDirectDraw(*screen_, nullptr, nullptr, directDraw);
}

HRESULT MemoryPlatform::DirectSoundCreate(const void*, IDirectSound** directSound, void*) {
    return createSoftDirectSound(*sound_, nullptr, nullptr, directSound);
}

// The frontend calls in on one thread, and the mixer renders only inside
// runFrame, so it is never running while these look at it.
bool MemoryPlatform::getSoundBufferPlayback(IDirectSoundBuffer* buffer, SoundBufferPlayback* playback) {
    SoftSoundChannel* channel = softSoundChannel(buffer);
    // On failure *playback is left unwritten, so a caller must test the result before using it.
    if (!channel || !playback) return false;
    *playback = channel->savePlayback();
    return true;
}

bool MemoryPlatform::setSoundBufferPlayback(IDirectSoundBuffer* buffer, const SoundBufferPlayback& playback) {
    SoftSoundChannel* channel = softSoundChannel(buffer);
    if (!channel) return false;
    channel->restorePlayback(playback);
    return true;
}

void MemoryPlatform::beginFrame() { counter_->advanceFrame(); }

}  // namespace platform
