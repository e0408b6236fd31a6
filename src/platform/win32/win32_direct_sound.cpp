/*
 * Wraps the system's DirectSound device and buffers in the platform layer's interfaces, and lays
 * the player's volume over what the program sets. The device wrapper passes its Win32PlayerVolume
 * to each buffer it creates, and the buffer registers itself there as a follower. From then on the
 * level is recomputed from either side: SetVolume when the program changes a voice, setPercent
 * when the player changes the volume. Release takes the buffer off the list before deleting it.
 */
#include "platform/win32/win32_direct_sound.h"

#include <algorithm>
#include <new>

#include "platform/player_volume.h"

#include "platform/win32/win32_direct_sound_calls.h"

namespace platform {

namespace {

class Win32SoundBuffer : public IDirectSoundBuffer, public Win32PlayerVolume::Follower {
public:
    Win32SoundBuffer(win32::SoundBufferObject buffer, Win32PlayerVolume* volume) : buffer_(buffer), volume_(volume) {
        if (volume_ != nullptr) {
            volume_->follow(this);
            // A new buffer starts at full level, so a player's volume already below 100 has to be
            // applied now and not at the next SetVolume. At 100 there is nothing to change.
            if (volume_->percent() < 100) applyPlayerVolume();
        }
    }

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

    // The machine's level for the voice, with the player's on top.
    HRESULT SetVolume(int32_t attenuation) override {
        // The program's own value is stored before the player's level is added. Later changes of
        // the volume start from it again, so going from 50 to 80 percent does not pile one
        // reduction on another.
        machineAttenuation_ = attenuation;
        const int percent = volume_ != nullptr ? volume_->percent() : 100;
        // At 100 percent, or with no volume object, the attenuation goes through exactly as given.
        return win32::setBufferVolume(buffer_, percent >= 100 ? attenuation : withPlayerVolume(attenuation, percent));
    }

    // Runs SetVolume again with the stored value, which picks up the current percentage. The
    // result is dropped, so a buffer that refuses the change does not stop setPercent from
    // reaching the next one.
    void applyPlayerVolume() override { SetVolume(machineAttenuation_); }

    HRESULT SetPan(int32_t pan) override { return win32::setBufferPan(buffer_, pan); }

    HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* length1, void** region2, DWORD* length2,
                 DWORD flags) override {
        // Only the first region's outputs are required; the second pair may be null and is handled
        // in win32::lockBuffer.
        if (region1 == nullptr || length1 == nullptr) return DSERR_INVALIDPARAM;
        return win32::lockBuffer(buffer_, offset, bytes, region1, length1, region2, length2, flags);
    }

    HRESULT Unlock(void* region1, DWORD length1, void* region2, DWORD length2) override {
        return win32::unlockBuffer(buffer_, region1, length1, region2, length2);
    }

    DWORD Release() override {
        // This must come before the delete: the list holds plain pointers, and a later setPercent
        // would otherwise call into a deleted buffer.
        if (volume_ != nullptr) volume_->unfollow(this);
        const DWORD remaining = win32::releaseSoundBuffer(buffer_);
        delete this;
        return remaining;
    }

private:
    ~Win32SoundBuffer() override = default;

    win32::SoundBufferObject buffer_;
    // Not owned, and may be null.
    Win32PlayerVolume* volume_;
    int32_t machineAttenuation_ = 0;  // DirectSound's default: full
};

class Win32DirectSound : public IDirectSound {
public:
    Win32DirectSound(win32::DirectSoundObject directSound, Win32PlayerVolume* volume)
        : directSound_(directSound), volume_(volume) {}

    HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
        return win32::setSoundCooperativeLevel(directSound_, window, level);
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) override {
        if (buffer == nullptr) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (description == nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
        win32::SoundFormat format{};
        const WAVEFORMATEX* wave = description->lpwfxFormat;
        // A null format is kept null in the call below, as that is how a primary buffer is asked
        // for; the zeroed local is then unused.
        if (wave != nullptr) {
            format = win32::SoundFormat{wave->wFormatTag,     wave->nChannels,   wave->nSamplesPerSec,
                                        wave->nAvgBytesPerSec, wave->nBlockAlign, wave->wBitsPerSample};
        }
        win32::SoundBufferObject created = nullptr;
        const HRESULT result = win32::createSoundBuffer(directSound_, description->dwFlags,
                                                        description->dwBufferBytes,
                                                        wave != nullptr ? &format : nullptr, &created);
        if (FAILED(result)) return result;
        auto* wrapper = new (std::nothrow) Win32SoundBuffer(created, volume_);
        // The system buffer has no owner yet if the wrapper could not be allocated, so it is given
        // back here.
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
    Win32PlayerVolume* volume_;
};

}  // namespace

void Win32PlayerVolume::setPercent(int percent) {
    // Out-of-range input is pulled to the nearest end: 130 becomes 100 and -5 becomes 0. The new
    // value is stored first because each follower reads it back through percent().
    percent_ = std::clamp(percent, 0, 100);
    for (Follower* buffer : followers_) buffer->applyPlayerVolume();
}

// Removes the pointer wherever it stands and keeps the others in order; a buffer that is not
// listed changes nothing. It must not be called from inside setPercent's loop, whose iterators the
// erase would invalidate.
void Win32PlayerVolume::unfollow(Follower* buffer) {
    followers_.erase(std::remove(followers_.begin(), followers_.end(), buffer), followers_.end());
}

// The volume pointer is only stored here; buffers start using it when they are created. A system
// without a sound device returns the error with *directSound null.
HRESULT createWin32DirectSound(IDirectSound** directSound, Win32PlayerVolume* volume) {
    if (directSound == nullptr) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    win32::DirectSoundObject created = nullptr;
    const HRESULT result = win32::directSoundCreate(&created);
    if (FAILED(result)) return result;
    auto* wrapper = new (std::nothrow) Win32DirectSound(created, volume);
    if (wrapper == nullptr) {
        win32::releaseDirectSound(created);
        return DSERR_OUTOFMEMORY;
    }
    *directSound = wrapper;
    return DS_OK;
}

}  // namespace platform
