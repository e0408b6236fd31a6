// The sound device, in the shape of DirectSound: looping 8-bit mono PCM
// secondary buffers, each with its own playback rate, volume and pan.
// Objects are reference-counted like the display objects.
#pragma once

#include "platform/win32_constants.h"
#include "platform/win32_types.h"

namespace platform {

// The derived fields must agree with the others for PCM: nBlockAlign is nChannels * wBitsPerSample
// / 8, and nAvgBytesPerSec is nSamplesPerSec * nBlockAlign. For 8-bit mono at 22050 samples per
// second that gives 1 and 22050.
struct WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

struct DSBUFFERDESC {
    DWORD dwSize;  // sizeof(DSBUFFERDESC)
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
};

class IDirectSoundBuffer {
public:
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT SetFrequency(DWORD samplesPerSecond) = 0;
    virtual HRESULT SetVolume(int32_t attenuation) = 0;  // hundredths of a decibel, -10000..0
    virtual HRESULT SetPan(int32_t pan) = 0;
    // The buffer is circular, so a range that runs past the end comes back in two pieces. Locking
    // 200 bytes at offset 900 of a 1000-byte buffer gives 100 bytes in region1 and 100 from the
    // buffer's start in region2; both go back to Unlock.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* length1, void** region2, DWORD* length2,
                         DWORD flags) = 0;
    virtual HRESULT Unlock(void* region1, DWORD length1, void* region2, DWORD length2) = 0;
    virtual DWORD Release() = 0;

protected:
    // Protected, so a caller holding the interface cannot delete it and has to go through Release.
    virtual ~IDirectSoundBuffer() = default;
};

class IDirectSound {
public:
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) = 0;
    virtual DWORD Release() = 0;

protected:
    virtual ~IDirectSound() = default;
};

}  // namespace platform
