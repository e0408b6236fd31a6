/*
 * Builds the in-memory devices once and hands them out through the platform interface. The window
 * system and both device factories get the same fault injector and call log, so one test setup
 * covers them all and their calls land in one sequence. Sound playback state is read and written
 * through the channel behind a buffer.
 */
#include "platform/headless/headless_platform.h"

#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_window_system.h"
#include "platform/soft/soft_direct_draw.h"
#include "platform/soft/soft_direct_sound.h"

namespace platform {

// The window system keeps references to faults_ and calls_, which works because the header
// declares those two before window_, so they are built first and destroyed last.
HeadlessPlatform::HeadlessPlatform()
    : window_(std::make_unique<HeadlessWindowSystem>(faults_, calls_)),
      counter_(std::make_unique<HeadlessCounter>()),
      screen_(std::make_unique<SoftScreen>()),
      sound_(std::make_unique<SoftSoundSystem>(kSoundOutputRate)) {}

// Defined here because the unique_ptr members need the complete device types to delete them, and
// the header only forward-declares those.
HeadlessPlatform::~HeadlessPlatform() = default;

WindowSystem& HeadlessPlatform::windowSystem() { return *window_; }

PerformanceCounter& HeadlessPlatform::performanceCounter() { return *counter_; }

HRESULT HeadlessPlatform::DirectDrawCreate(const void*, IDirectDraw** directDraw, void*) {
    return createSoftDirectDraw(*screen_, &faults_, &calls_, directDraw);
}

HRESULT HeadlessPlatform::DirectSoundCreate(const void*, IDirectSound** directSound, void*) {
    return createSoftDirectSound(*sound_, &faults_, &calls_, directSound);
}

// Rendering happens on this thread, between frames, so the mixer is never
// running while these look at it.
bool HeadlessPlatform::getSoundBufferPlayback(IDirectSoundBuffer* buffer, SoundBufferPlayback* playback) {
    SoftSoundChannel* channel = softSoundChannel(buffer);
    if (!channel || !playback) return false;
    *playback = channel->savePlayback();
    return true;
}

bool HeadlessPlatform::setSoundBufferPlayback(IDirectSoundBuffer* buffer, const SoundBufferPlayback& playback) {
    SoftSoundChannel* channel = softSoundChannel(buffer);
    if (!channel) return false;
    channel->restorePlayback(playback);
    return true;
}

}  // namespace platform
