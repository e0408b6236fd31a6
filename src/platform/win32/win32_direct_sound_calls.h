// The DirectSound calls the backend makes, in plain C++ types; only
// win32_direct_sound_calls.cpp includes the system's headers.
#pragma once

#include <cstdint>

namespace win32 {

using DirectSoundObject = void*;  // IDirectSound*
using SoundBufferObject = void*;  // IDirectSoundBuffer*

// The fields of WAVEFORMATEX without its trailing size. For PCM they depend on each other: two
// channels of 16 bits make a blockAlign of 4, and at 22050 samples a second averageBytesPerSecond
// is 88200.
struct SoundFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t averageBytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};

// The default sound device.
int32_t directSoundCreate(DirectSoundObject* directSound);
int32_t setSoundCooperativeLevel(DirectSoundObject directSound, void* window, uint32_t level);
// format null: a primary buffer.
int32_t createSoundBuffer(DirectSoundObject directSound, uint32_t flags, uint32_t bytes, const SoundFormat* format,
                          SoundBufferObject* buffer);
uint32_t releaseDirectSound(DirectSoundObject directSound);

// Sets status to 0 when the call fails.
int32_t bufferStatus(SoundBufferObject buffer, uint32_t* status);
int32_t playBuffer(SoundBufferObject buffer, uint32_t reserved, uint32_t priority, uint32_t flags);
int32_t stopBuffer(SoundBufferObject buffer);
int32_t setBufferFrequency(SoundBufferObject buffer, uint32_t samplesPerSecond);
int32_t setBufferVolume(SoundBufferObject buffer, int32_t attenuation);
int32_t setBufferPan(SoundBufferObject buffer, int32_t pan);
// region2 and length2 may be null. Outputs for the lengths are written only on success.
int32_t lockBuffer(SoundBufferObject buffer, uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1,
                   void** region2, uint32_t* length2, uint32_t flags);
// Takes the addresses that lockBuffer returned, with the number of bytes actually written to each
// part.
int32_t unlockBuffer(SoundBufferObject buffer, void* region1, uint32_t length1, void* region2, uint32_t length2);
// Returns the system's remaining reference count; the caller's pointer must not be used
// afterwards.
uint32_t releaseSoundBuffer(SoundBufferObject buffer);

}  // namespace win32
