// The sound device, in the shape of DirectSound: looping 8-bit mono PCM
// secondary buffers, each with its own playback rate, volume and pan.
// Objects are reference-counted like the display objects.
#pragma once

#include "platform/win32_types.h"

namespace platform {

constexpr HRESULT DS_OK = 0;
// The shared failure codes reuse the general HRESULT values, while the two 0x8878 codes below
// belong to the sound device alone.
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);

constexpr DWORD DSSCL_PRIORITY = 0x00000002u;

// In DirectSound a control has to be requested when the buffer is created: without the matching
// flag, SetFrequency, SetPan or SetVolume on that buffer fails.
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020u;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040u;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080u;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001u;
// Status values are bits, so test them with a mask: a looping buffer that is playing reports 1 | 4
// = 5, which does not equal DSBSTATUS_PLAYING.
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001u;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004u;

// The scale is logarithmic and only attenuates: -600 is -6 dB, about half the amplitude, and 0 is
// the sample's own level.
constexpr int32_t DSBVOLUME_MIN = -10000;  // hundredths of a decibel: silence
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;

constexpr uint16_t WAVE_FORMAT_PCM = 1;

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
