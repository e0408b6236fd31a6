/*
 * Plays the board's voices through DirectSound by looping memory images of the sound PROM's
 * waveforms. Construction builds the images first and then the buffers, which are filled from
 * them, so the board must already hold its sound PROM. After that updateVoices compares the voice
 * registers with the last values seen and passes on the differences, switching sound on or off
 * through startVoices and stopVoices. A null directSound marks a run without a device, and the
 * playback methods then return at once.
 */
#include "sound/sound_device.h"

#include <cstdlib>
#include <cstring>

#include "board/board.h"

using namespace platform;

namespace {

constexpr DWORD kVoiceRate = 96000;
constexpr int kVoices = 3;
constexpr int kWaveforms = 8;
constexpr int kWaveformBytes = 32;
constexpr int32_t kSilentVolume = -10000;
constexpr int32_t kVolumeStep = -16;  // hundredths of a decibel per step of the volume register
// A waveform has 32 samples, so a register value of 1000 plays 3000 samples per second, a tone of
// 93.75 Hz.
constexpr int32_t kRateFactor = 3;    // samples per second per unit of the frequency register

// Copies `bytes` of `image` into the one or two regions a lock handed out,
// never writing past either region.
void copyIntoRegions(const uint8_t* image, DWORD bytes, void* region1, DWORD length1, void* region2, DWORD length2) {
    // If 96000 bytes are split into regions of 60000 and 36000, the second copy starts at image
    // byte 60000.
    const DWORD first = length1 < bytes ? length1 : bytes;
    std::memcpy(region1, image, first);
    if (region2 && length2 != 0) {
        const DWORD rest = bytes - first;
        std::memcpy(region2, image + first, length2 < rest ? length2 : rest);
    }
}

}  // namespace

SoundDevice::SoundDevice(Board* board, HWND window, Platform& platform) : board(board), host(&platform) {
    if (FAILED(platform.DirectSoundCreate(nullptr, &directSound, nullptr)) || directSound == nullptr) {
        directSound = nullptr;  // no device: silent for the whole run
        return;
    }
    // A message thrown on the way leaves no half-built device behind.
    try {
        if (FAILED(directSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) throw "DS SetCooperativeLevel failed";
        createWaveImages();
        createVoiceBuffers();
    } catch (const char*) {
        // The destructor does not run for an object whose constructor throws, so whatever was
        // already built must be released here.
        releaseAll();
        throw;
    }
}

SoundDevice::~SoundDevice() { releaseAll(); }

// Images first, then each buffer stopped and released, then the device.
void SoundDevice::releaseAll() {
    // Each pointer is nulled once released and null ones are passed over, so this works on a
    // half-built device too.
    for (uint8_t*& image : waveImages) {
        std::free(image);
        image = nullptr;
    }
    if (directSound) {
        for (IDirectSoundBuffer*& buffer : voiceBuffers) {
            if (!buffer) continue;
            buffer->Stop();
            buffer->Release();
            buffer = nullptr;
        }
        directSound->Release();
        directSound = nullptr;
    }
}

void SoundDevice::createWaveImages() {
    for (int k = 0; k < kWaveforms; ++k) {
        waveImages[k] = static_cast<uint8_t*>(std::malloc(kWaveImageBytes));
        if (!waveImages[k]) throw "Error allocating wave pointer memory.";
    }
    fillWaveImages();
}

// Waveform k starts at PROM byte 32 * k, so number 3 starts at byte 96. The image holds a whole
// number of waveforms, so the buffer's end meets its start without a break in the wave.
void SoundDevice::fillWaveImages() {
    for (int k = 0; k < kWaveforms; ++k) {
        const uint8_t* waveform = board->soundRom + kWaveformBytes * k;
        for (uint32_t offset = 0; offset < kWaveImageBytes; offset += kWaveformBytes)
            std::memcpy(waveImages[k] + offset, waveform, kWaveformBytes);
    }
}

// The images must be refilled before loadWaveform copies from them. Zeroing lastFrequency makes
// the next nonzero frequency register count as changed, so updateVoices sets the rate again.
void SoundDevice::restartWithNewWaveforms() {
    if (!directSound) return;
    stopVoices();
    fillWaveImages();
    for (int v = 0; v < kVoices; ++v) {
        voiceBuffers[v]->SetFrequency(kVoiceRate);
        voiceBuffers[v]->SetVolume(0);
        loadWaveform(v, 0);
        lastVolume[v] = 0;
        lastFrequency[v] = 0;
        lastWaveform[v] = 0;
    }
}

void SoundDevice::createVoiceBuffers() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kVoiceRate;
    format.nAvgBytesPerSec = kVoiceRate;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    DSBUFFERDESC description{};
    description.dwSize = sizeof(DSBUFFERDESC);
    // DirectSound refuses SetFrequency and SetVolume on a buffer created without the matching
    // control flags.
    description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = kWaveImageBytes;
    description.dwReserved = 0;
    description.lpwfxFormat = &format;

    for (int v = 0; v < kVoices; ++v) {
        if (FAILED(directSound->CreateSoundBuffer(&description, &voiceBuffers[v], nullptr)) || !voiceBuffers[v]) {
            voiceBuffers[v] = nullptr;
            throw "Failed to create sound buffer!";
        }
        void* region1 = nullptr;
        void* region2 = nullptr;
        DWORD length1 = 0, length2 = 0;
        if (SUCCEEDED(voiceBuffers[v]->Lock(0, kWaveImageBytes, &region1, &length1, &region2, &length2, 0))) {
            // Waveform 0 matches the initial zero in lastWaveform, so the first update reloads
            // only a voice that selects another one.
            copyIntoRegions(waveImages[0], kWaveImageBytes, region1, length1, region2, length2);
            voiceBuffers[v]->Unlock(region1, length1, region2, length2);
        }
    }
}

void SoundDevice::updateVoices() {
    if (!directSound) return;
    if (board->soundEnabled) startVoices();
    else stopVoices();
    // While sound is off the last values stay as they are, so register changes made meanwhile are
    // still noticed when it comes back on.
    if (!voicesOn) return;

    const VoiceRegisters& voices = board->voices;
    for (int v = 0; v < kVoices; ++v) {
        const int32_t f = voices.frequency[v];
        const int32_t n = voices.volume[v];
        const int32_t w = voices.waveform[v];
        IDirectSoundBuffer* buffer = voiceBuffers[v];

        DWORD status = 0;
        if (FAILED(buffer->GetStatus(&status))) status = 0;
        const bool playing = (status & DSBSTATUS_PLAYING) != 0;
        if (f == 0) {
            if (playing) buffer->Stop();
        } else {
            if (!playing) buffer->Play(0, 0, DSBPLAY_LOOPING);
            if (f != lastFrequency[v]) buffer->SetFrequency(static_cast<DWORD>(kRateFactor * f));
            if (n != lastVolume[v]) buffer->SetVolume(n == 0 ? kSilentVolume : kVolumeStep * n);
        }
        // Done for a stopped voice as well, so its buffer already holds the right waveform when it
        // starts.
        if (w != lastWaveform[v]) loadWaveform(v, w);

        lastFrequency[v] = f;
        lastVolume[v] = n;
        lastWaveform[v] = w;
    }
}

// The voicesOn check makes repeated calls harmless. A voice with frequency 0 stays stopped until
// updateVoices sees a nonzero value.
void SoundDevice::startVoices() {
    if (!directSound || voicesOn) return;
    voicesOn = true;
    for (int v = 0; v < kVoices; ++v)
        if (board->voices.frequency[v] != 0) voiceBuffers[v]->Play(0, 0, DSBPLAY_LOOPING);
}

void SoundDevice::stopVoices() {
    if (!directSound || !voicesOn) return;
    voicesOn = false;
    for (IDirectSoundBuffer* buffer : voiceBuffers) {
        DWORD status = 0;
        if (SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING)) buffer->Stop();
    }
}

// The voice is stopped during the copy so that it never plays a half-replaced image. A number out
// of range, or a failed lock, leaves the old waveform in the buffer.
void SoundDevice::loadWaveform(int voice, int waveform) {
    if (!directSound || voice < 0 || voice >= kVoices || waveform < 0 || waveform >= kWaveforms) return;
    IDirectSoundBuffer* buffer = voiceBuffers[voice];
    DWORD status = 0;
    const bool wasPlaying = SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
    if (wasPlaying) buffer->Stop();
    void* region1 = nullptr;
    void* region2 = nullptr;
    DWORD length1 = 0, length2 = 0;
    if (SUCCEEDED(buffer->Lock(0, kWaveImageBytes, &region1, &length1, &region2, &length2, 0))) {
        copyIntoRegions(waveImages[waveform], kWaveImageBytes, region1, length1, region2, length2);
        buffer->Unlock(region1, length1, region2, length2);
    }
    // Play carries on from where Stop left the play position.
    if (wasPlaying) buffer->Play(0, 0, DSBPLAY_LOOPING);
}
