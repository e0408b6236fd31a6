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

    // The player's choices as they are now (see videoSettings).
    const SdlSettings& settings() const { return videoSettings(); }
    // The window or full screen (as F11 and Alt+Enter left it), the scale, the
    // frame-rate line, the scanlines and vsync as they are now.
    const SdlSettings& videoSettings() const;
    // Takes all of those from `settings` at once while the program runs (the
    // sound's setting stays as it started): the window switches or is resized,
    // and the last picture is shown again as now asked for. The emulation and
    // the emulated screen are not touched.
    void changeVideo(const SdlSettings& settings);
    // The player's volume, 0 to 100 %, for the sound output now or once it opens.
    void setSoundVolume(int percent);
    SdlWindowSystem& windows() { return *windows_; }
    SoftScreen& screen() { return *screen_; }
    SoftSoundSystem* softSound() override;
    // Drawn over the picture in the window (see SdlScreenPresenter::setOverlay);
    // null takes it off, which must happen before the overlay goes.
    void setPictureOverlay(PictureOverlay* overlay);

private:
    SdlSettings settings_;  // as the program started
    std::unique_ptr<SdlWindowSystem> windows_;
    std::unique_ptr<SdlPerformanceCounter> counter_;
    std::unique_ptr<SoftScreen> screen_;
    std::unique_ptr<SdlScreenPresenter> presenter_;
    std::unique_ptr<SdlAudioOutput> audio_;  // opened by the first DirectSoundCreate
    int soundVolume_ = 100;
};

}  // namespace platform
