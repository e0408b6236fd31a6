/*
 * Opens the default audio device and feeds it by callback: SDL's audio thread asks for a block,
 * the sound system renders it, and the player's volume is applied last. The volume is atomic
 * because it crosses threads; other access to the mixer's side goes between lock() and unlock().
 */
#include "platform/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("no sound: %s", SDL_GetError());
        return nullptr;
    }
    // The default device's own rate when SDL can tell it, so SDL need not resample.
    int rate = 48000;
    SDL_AudioSpec preferred{};
    char* name = nullptr;
    if (SDL_GetDefaultAudioInfo(&name, &preferred, 0) == 0 && preferred.freq > 0) rate = preferred.freq;
    SDL_free(name);

    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = rate > 48000 ? 1024 : 512;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // Only the frequency may differ from the request; SDL converts format and channel count
    // itself, so the callback can rely on mono 16-bit samples.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output->device_ == 0) {
        SDL_Log("no sound: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The callback only starts once the device is unpaused, after the system exists.
    output->system_ = std::make_unique<SoftSoundSystem>(static_cast<uint32_t>(have.freq));
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    system_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::callback(void* self, uint8_t* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    // SDL gives the length in bytes: a mono block of 512 frames is 1024 bytes, so 512 samples.
    const size_t count = static_cast<size_t>(bytes) / sizeof(int16_t);
    output->system_->render(samples, count);
    applyVolume(samples, count, output->volume_.load());
}

// Clamped so that scaling can never raise a sample beyond the 16-bit range: 130 is stored as 100.
void SdlAudioOutput::setVolume(int percent) { volume_.store(std::clamp(percent, 0, 100)); }

void SdlAudioOutput::applyVolume(int16_t* samples, size_t count, int percent) {
    if (percent >= 100) return;
    // The product is computed as int, so it cannot overflow 16 bits before the division: -101 at
    // 50 % is -5050 / 100 = -50.
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(samples[i] * percent / 100);
}

void SdlAudioOutput::lock() { SDL_LockAudioDevice(device_); }

void SdlAudioOutput::unlock() { SDL_UnlockAudioDevice(device_); }

}  // namespace platform
