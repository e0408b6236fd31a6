// The three sound voices: one looping 8-bit buffer per voice, whose playback
// rate, volume and waveform image follow the board's sound registers once per
// frame. Without a sound device the emulator runs silently.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class Board;

constexpr uint32_t kWaveImageBytes = 96000;  // 3000 repetitions of one 32-sample waveform

class SoundDevice {
public:
    SoundDevice(Board* board, platform::HWND window, platform::Platform& platform);
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    void updateVoices();  // once per frame, after the register snapshot
    void startVoices();
    void stopVoices();
    void loadWaveform(int voice, int waveform);
    // The board holds a new sound PROM (a new ROM set): the voices stop, the
    // waveform images are made again from it, and each voice is set back as
    // at creation: the first waveform, the buffer's own rate, full volume.
    void restartWithNewWaveforms();

    Board* board;
    platform::Platform* host = nullptr;  // the voice buffers' playback is read and replaced through it (saved states)
    platform::IDirectSound* directSound = nullptr;
    platform::IDirectSoundBuffer* voiceBuffers[3] = {};
    int32_t lastVolume[3] = {};
    int32_t lastFrequency[3] = {};
    int32_t lastWaveform[3] = {};
    uint8_t* waveImages[8] = {};
    bool voicesOn = false;

private:
    void createWaveImages();
    void fillWaveImages();
    void createVoiceBuffers();
    void releaseAll();
};
