#include "platform/win32/win32_direct_sound.h"

#include <new>

#include "platform/win32/win32_direct_sound_calls.h"

namespace platform {

namespace {

class Win32SoundBuffer : public IDirectSoundBuffer {
public:
    explicit Win32SoundBuffer(win32::SoundBufferObject buffer) : buffer_(buffer) {}

    HRESULT GetStatus(DWORD* status) override {
        if (status == nullptr) return DSERR_INVALIDPARAM;
        return win32::bufferStatus(buffer_, status);
    }

    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        return win32::playBuffer(buffer_, reserved, priority, flags);
    }

    HRESULT Stop() override { return win32::stopBuffer(buffer_); }

    HRESULT SetFrequency(DWORD samplesPerSecond) override {
        return win32::setBufferFrequency(buffer_, samplesPerSecond);
    }

    HRESULT SetVolume(int32_t attenuation) override { return win32::setBufferVolume(buffer_, attenuation); }

    HRESULT SetPan(int32_t pan) override { return win32::setBufferPan(buffer_, pan); }

    HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* length1, void** region2, DWORD* length2,
                 DWORD flags) override {
        if (region1 == nullptr || length1 == nullptr) return DSERR_INVALIDPARAM;
        return win32::lockBuffer(buffer_, offset, bytes, region1, length1, region2, length2, flags);
    }

    HRESULT Unlock(void* region1, DWORD length1, void* region2, DWORD length2) override {
        return win32::unlockBuffer(buffer_, region1, length1, region2, length2);
    }

    DWORD Release() override {
        const DWORD remaining = win32::releaseSoundBuffer(buffer_);
        delete this;
        return remaining;
    }

private:
    ~Win32SoundBuffer() override = default;

    win32::SoundBufferObject buffer_;
};

class Win32DirectSound : public IDirectSound {
public:
    explicit Win32DirectSound(win32::DirectSoundObject directSound) : directSound_(directSound) {}

    HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
        return win32::setSoundCooperativeLevel(directSound_, window, level);
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) override {
        if (buffer == nullptr) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (description == nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
        win32::SoundFormat format{};
        const WAVEFORMATEX* wave = description->lpwfxFormat;
        if (wave != nullptr) {
            format = win32::SoundFormat{wave->wFormatTag,     wave->nChannels,   wave->nSamplesPerSec,
                                        wave->nAvgBytesPerSec, wave->nBlockAlign, wave->wBitsPerSample};
        }
        win32::SoundBufferObject created = nullptr;
        const HRESULT result = win32::createSoundBuffer(directSound_, description->dwFlags,
                                                        description->dwBufferBytes,
                                                        wave != nullptr ? &format : nullptr, &created);
        if (FAILED(result)) return result;
        auto* wrapper = new (std::nothrow) Win32SoundBuffer(created);
        if (wrapper == nullptr) {
            win32::releaseSoundBuffer(created);
            return DSERR_OUTOFMEMORY;
        }
        *buffer = wrapper;
        return DS_OK;
    }

    DWORD Release() override {
        const DWORD remaining = win32::releaseDirectSound(directSound_);
        delete this;
        return remaining;
    }

private:
    ~Win32DirectSound() override = default;

    win32::DirectSoundObject directSound_;
};

}  // namespace

HRESULT createWin32DirectSound(IDirectSound** directSound) {
    if (directSound == nullptr) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    win32::DirectSoundObject created = nullptr;
    const HRESULT result = win32::directSoundCreate(&created);
    if (FAILED(result)) return result;
    auto* wrapper = new (std::nothrow) Win32DirectSound(created);
    if (wrapper == nullptr) {
        win32::releaseDirectSound(created);
        return DSERR_OUTOFMEMORY;
    }
    *directSound = wrapper;
    return DS_OK;
}

}  // namespace platform
