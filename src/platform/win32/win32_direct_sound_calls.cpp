/*
 * Carries plain-typed sound calls over to the system's DirectSound interfaces. Objects travel as
 * void* and are cast back for the call, and format and buffer descriptions are rebuilt as the
 * system's records. A created object belongs to the caller until the matching release function,
 * and a failed creation yields null.
 */
#include "platform/win32/win32_direct_sound_calls.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

namespace win32 {

namespace {

// Valid only for pointers handed out by the creating functions below; device and buffer share the
// type void*, so a mix-up compiles.
IDirectSound* directSoundOf(DirectSoundObject object) { return static_cast<IDirectSound*>(object); }
IDirectSoundBuffer* bufferOf(SoundBufferObject object) { return static_cast<IDirectSoundBuffer*>(object); }

}  // namespace

int32_t directSoundCreate(DirectSoundObject* directSound) {
    IDirectSound* object = nullptr;
    const HRESULT result = DirectSoundCreate(nullptr, &object, nullptr);
    *directSound = SUCCEEDED(result) ? object : nullptr;
    return result;
}

int32_t setSoundCooperativeLevel(DirectSoundObject directSound, void* window, uint32_t level) {
    return directSoundOf(directSound)->SetCooperativeLevel(static_cast<HWND>(window), level);
}

int32_t createSoundBuffer(DirectSoundObject directSound, uint32_t flags, uint32_t bytes, const SoundFormat* format,
                          SoundBufferObject* buffer) {
    WAVEFORMATEX wave{};
    if (format != nullptr) {
        wave.wFormatTag = format->formatTag;
        wave.nChannels = format->channels;
        wave.nSamplesPerSec = format->samplesPerSecond;
        wave.nAvgBytesPerSec = format->averageBytesPerSecond;
        wave.nBlockAlign = format->blockAlign;
        wave.wBitsPerSample = format->bitsPerSample;
        // No extra format bytes follow the record, so only formats fully described by these fields
        // can be passed.
        wave.cbSize = 0;
    }
    DSBUFFERDESC description{};
    // DirectSound requires the record's size to be filled in before the call.
    description.dwSize = sizeof description;
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    // Points at the local above, so wave has to be declared outside the condition and live until
    // the call returns.
    description.lpwfxFormat = format != nullptr ? &wave : nullptr;
    IDirectSoundBuffer* object = nullptr;
    const HRESULT result = directSoundOf(directSound)->CreateSoundBuffer(&description, &object, nullptr);
    *buffer = SUCCEEDED(result) ? object : nullptr;
    return result;
}

uint32_t releaseDirectSound(DirectSoundObject directSound) { return directSoundOf(directSound)->Release(); }

int32_t bufferStatus(SoundBufferObject buffer, uint32_t* status) {
    // The system's DWORD is unsigned long, a different type from uint32_t though of equal size, so
    // the value is read into a local and then copied. A failed call reports 0, which shows no
    // status flag as set.
    DWORD value = 0;
    const HRESULT result = bufferOf(buffer)->GetStatus(&value);
    *status = SUCCEEDED(result) ? value : 0;
    return result;
}

int32_t playBuffer(SoundBufferObject buffer, uint32_t reserved, uint32_t priority, uint32_t flags) {
    return bufferOf(buffer)->Play(reserved, priority, flags);
}

int32_t stopBuffer(SoundBufferObject buffer) { return bufferOf(buffer)->Stop(); }

int32_t setBufferFrequency(SoundBufferObject buffer, uint32_t samplesPerSecond) {
    return bufferOf(buffer)->SetFrequency(samplesPerSecond);
}

int32_t setBufferVolume(SoundBufferObject buffer, int32_t attenuation) {
    return bufferOf(buffer)->SetVolume(attenuation);
}

int32_t setBufferPan(SoundBufferObject buffer, int32_t pan) { return bufferOf(buffer)->SetPan(pan); }

// The buffer is circular, so a range that runs past its end comes back in two parts. In a buffer
// of 1000 bytes, offset 800 and 300 bytes give 200 bytes at the first address and 100 at the
// buffer's start. Without a wrap the second address is null and its length 0.
int32_t lockBuffer(SoundBufferObject buffer, uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1,
                   void** region2, uint32_t* length2, uint32_t flags) {
    DWORD first = 0;
    DWORD second = 0;
    void* secondRegion = nullptr;
    const HRESULT result = bufferOf(buffer)->Lock(offset, bytes, region1, &first, &secondRegion, &second, flags);
    if (SUCCEEDED(result)) {
        *length1 = first;
        // A caller may pass null for either output of the second part; the system still gets real
        // locals to write to.
        if (region2 != nullptr) *region2 = secondRegion;
        if (length2 != nullptr) *length2 = second;
    }
    return result;
}

int32_t unlockBuffer(SoundBufferObject buffer, void* region1, uint32_t length1, void* region2, uint32_t length2) {
    return bufferOf(buffer)->Unlock(region1, length1, region2, length2);
}

uint32_t releaseSoundBuffer(SoundBufferObject buffer) { return bufferOf(buffer)->Release(); }

}  // namespace win32
