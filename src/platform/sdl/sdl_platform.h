// The real program's host: windows, keys and messages on SDL, SDL's
// performance counter, the picture in an SDL window and the sound on SDL's
// audio output. Owns SDL's video for its lifetime.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/platform.h"
#include "platform/sdl/sdl_settings.h"

namespace platform {

class SdlWindowSystem;
class SdlPerformanceCounter;
class SdlScreenPresenter;
class SdlAudioOutput;
class SoftScreen;
class PictureOverlay;

// SDL's video could not be started (no display, no driver). what() is two
// lines: what failed, then why.
class SdlStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SdlPlatform : public Platform {
public:
    // Starts SDL's video; throws SdlStartError when it cannot.
    explicit SdlPlatform(const SdlSettings& settings = {});
    ~SdlPlatform() override;

    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    WindowSystem& windowSystem() override;
    PerformanceCounter& performanceCounter() override;
    HRESULT DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) override;
    HRESULT DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) override;
    bool getSoundBufferPlayback(IDirectSoundBuffer* buffer, SoundBufferPlayback* playback) override;
    bool setSoundBufferPlayback(IDirectSoundBuffer* buffer, const SoundBufferPlayback& playback) override;

    // The handle that stands for this process's instance.
    HINSTANCE instance() const;

    const SdlSettings& settings() const { return settings_; }
    // The player's volume, 0 to 100 %, for the sound output now or once it opens.
    void setSoundVolume(int percent);
    SdlWindowSystem& windows() { return *windows_; }
    SoftScreen& screen() { return *screen_; }
    // Drawn over the picture in the window (see SdlScreenPresenter::setOverlay);
    // null takes it off, which must happen before the overlay goes.
    void setPictureOverlay(PictureOverlay* overlay);
    // Full screen or a window, the scale, the frame-rate line, scanlines and
    // vsync, all at once.
    void changeVideo(const SdlSettings& settings);

private:
    SdlSettings settings_;
    std::unique_ptr<SdlWindowSystem> windows_;
    std::unique_ptr<SdlPerformanceCounter> counter_;
    std::unique_ptr<SoftScreen> screen_;
    std::unique_ptr<SdlScreenPresenter> presenter_;
    std::unique_ptr<SdlAudioOutput> audio_;  // opened by the first DirectSoundCreate
    int soundVolume_ = 100;
};

}  // namespace platform
