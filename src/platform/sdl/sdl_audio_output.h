// The real speakers: the default SDL2 audio device, fed from a SoftSoundSystem
// whose render runs on SDL's audio thread.
//
//   std::unique_ptr<SdlAudioOutput> audio = SdlAudioOutput::open();   // null: no device
//   ...in DirectSoundCreate:
//   if (!audio) return DSERR_NODRIVER;                                 // the run is silent
//   return createSoftDirectSound(audio->system(), nullptr, nullptr, directSound);
//
// open() initialises SDL's audio subsystem itself and opens the device at its
// own preferred rate, mono 16-bit, with a buffer of 512 frames (1024 at rates
// above 48 kHz). The output must outlive every DirectSound object made over
// its system(); destroying it closes the device (stopping the callback) before
// the system goes, and shuts the audio subsystem down again.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/soft/soft_sound_system.h"

namespace platform {

class SdlAudioOutput {
public:
    // Null when SDL has no audio device to give (the reason is logged with SDL_Log).
    static std::unique_ptr<SdlAudioOutput> open();
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    SoftSoundSystem& system() { return *system_; }
    uint32_t rate() const { return system_->outputRate(); }

    // The player's volume, 0 to 100 %, applied to the mixed samples on their
    // way to the device (0: silence); the emulated sound itself is untouched.
    void setVolume(int percent);
    int volume() const { return volume_.load(); }
    // What the device gets: each sample scaled by percent / 100, rounded
    // toward zero; 100 % leaves the samples exactly as they are.
    static void applyVolume(int16_t* samples, size_t count, int percent);

    // Holds the audio callback off between the two, so the mixer's side of a
    // buffer can be read or replaced.
    void lock();
    void unlock();

private:
    SdlAudioOutput() = default;
    static void callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;  // SDL_AudioDeviceID
    std::atomic<int> volume_{100};  // set between frames, read on the audio thread
    std::unique_ptr<SoftSoundSystem> system_;
};

}  // namespace platform
