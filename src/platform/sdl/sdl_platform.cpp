#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <string>

#include "platform/sdl/sdl_audio_output.h"
#include "platform/sdl/sdl_direct_draw.h"
#include "platform/sdl/sdl_performance_counter.h"
#include "platform/sdl/sdl_screen_presenter.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/soft/soft_direct_draw.h"
#include "platform/soft/soft_direct_sound.h"

namespace platform {

namespace {

// Which display variables were tried, for the reason of a failed start.
std::string noDisplayReason() {
    std::string tried;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = SDL_getenv(variable);
        if (value == nullptr || value[0] == '\0') continue;
        tried += (tried.empty() ? "" : " or ") + std::string(variable) + "=" + value;
    }
    if (tried.empty()) return "no display to show the picture on: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return "no display to show the picture on answers at " + tried;
}

// Starts SDL's video before anything else is built, and stops it last. SDL
// falls back to drivers that show nothing when there is no display; those are
// taken only when asked for by name (SDL_VIDEODRIVER), as the tests do.
void startVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw SdlStartError(std::string("cannot start the video\n") + SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    const bool invisible = name == "offscreen" || name == "dummy";
    if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlStartError("cannot start the video\n" + noDisplayReason());
    }
}

}  // namespace

SdlPlatform::SdlPlatform(const SdlSettings& settings) : settings_(settings) {
    startVideo();
    try {
        windows_ = std::make_unique<SdlWindowSystem>(settings_);
        counter_ = std::make_unique<SdlPerformanceCounter>();
        screen_ = std::make_unique<SoftScreen>();
        presenter_ = std::make_unique<SdlScreenPresenter>(*windows_, settings_);
        screen_->setPresentHook([presenter = presenter_.get()](const SoftScreen& screen) { presenter->present(screen); });
    } catch (...) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
}

SdlPlatform::~SdlPlatform() {
    screen_->setPresentHook(nullptr);
    presenter_.reset();
    windows_.reset();
    audio_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
}

WindowSystem& SdlPlatform::windowSystem() { return *windows_; }

const SdlSettings& SdlPlatform::videoSettings() const { return windows_->settings(); }

void SdlPlatform::changeVideo(const SdlSettings& settings) {
    // The window first, so the picture is drawn again at the output's new size.
    windows_->setVideo(settings);
    presenter_->setVideo(windows_->settings());
}

void SdlPlatform::setPictureOverlay(PictureOverlay* overlay) { presenter_->setOverlay(overlay); }

PerformanceCounter& SdlPlatform::performanceCounter() { return *counter_; }

HINSTANCE SdlPlatform::instance() const {
    static char processInstance;
    return reinterpret_cast<HINSTANCE>(&processInstance);
}

HRESULT SdlPlatform::DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) {
    if (directDraw != nullptr) *directDraw = nullptr;
    // Only the default display device exists, and aggregation is not offered.
    if (driver != nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
    return createSdlDirectDraw(*screen_, *presenter_, directDraw);
}

HRESULT SdlPlatform::DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) {
    if (directSound != nullptr) *directSound = nullptr;
    if (device != nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
    // The speakers are opened when sound is first asked for; without them the run is silent.
    if (settings_.mute) return DSERR_NODRIVER;
    if (!audio_) audio_ = SdlAudioOutput::open();
    if (!audio_) return DSERR_NODRIVER;
    audio_->setVolume(soundVolume_);
    return createSoftDirectSound(audio_->system(), nullptr, nullptr, directSound);
}

// The mixer runs on SDL's audio thread: it is held off while its side of the
// buffer is read or replaced.
bool SdlPlatform::getSoundBufferPlayback(IDirectSoundBuffer* buffer, SoundBufferPlayback* playback) {
    SoftSoundChannel* channel = softSoundChannel(buffer);
    if (!audio_ || !channel || !playback) return false;
    audio_->lock();
    *playback = channel->savePlayback();
    audio_->unlock();
    return true;
}

bool SdlPlatform::setSoundBufferPlayback(IDirectSoundBuffer* buffer, const SoundBufferPlayback& playback) {
    SoftSoundChannel* channel = softSoundChannel(buffer);
    if (!audio_ || !channel) return false;
    audio_->lock();
    channel->restorePlayback(playback);
    audio_->unlock();
    return true;
}

void SdlPlatform::setSoundVolume(int percent) {
    soundVolume_ = percent;
    if (audio_) audio_->setVolume(percent);
}

SoftSoundSystem* SdlPlatform::softSound() { return audio_ ? &audio_->system() : nullptr; }

}  // namespace platform
