/*
 * Implements the DirectSound interfaces over a SoftSoundSystem. createSoftDirectSound makes the
 * device, CreateSoundBuffer pairs a channel of the system with a thin SoftSoundBuffer, and the
 * buffer's methods check their arguments and pass the work to that channel. Sample data is written
 * between Lock and Unlock, and Unlock has the channel publish it. Calls are logged before an
 * injected fault or a bad argument can end them. Each buffer counts as a reference to the device,
 * so the device outlives its buffers.
 */
#include "platform/soft/soft_direct_sound.h"

#include <algorithm>
#include <optional>
#include <string>

namespace platform {

namespace {

// Shared by the device and its buffers: the call log and the fault injector.
class Instrumentation {
public:
    Instrumentation(FaultInjector* faults, CallLog* calls) : faults_(faults), calls_(calls) {}

    // Records the call; the injected failure for it, if any.
    std::optional<HRESULT> enter(const char* operation, const std::string& arguments = {}) {
        if (calls_) calls_->record(arguments.empty() ? std::string(operation) : operation + (" " + arguments));
        return faults_ ? faults_->take(operation) : std::nullopt;
    }
    bool logging() const { return calls_ != nullptr; }

private:
    FaultInjector* faults_;
    CallLog* calls_;
};

class SoftDirectSound;

// Keeps no playback state: apart from its reference and lock counts, what it reports and changes
// lives in the channel.
class SoftSoundBuffer final : public IDirectSoundBuffer {
public:
    SoftSoundBuffer(SoftDirectSound& device, SoftSoundSystem& system, SoftSoundChannel& channel,
                    Instrumentation instrumentation)
        : device_(device), system_(system), channel_(channel), instrumentation_(instrumentation) {}

    // Looping is reported only together with playing, so a buffer that is not playing gives 0 even
    // if it was last started as a loop.
    HRESULT GetStatus(DWORD* status) override {
        if (auto fault = enter("IDirectSoundBuffer::GetStatus")) return *fault;
        if (!status) return DSERR_INVALIDPARAM;
        *status = channel_.playing() ? DSBSTATUS_PLAYING | (channel_.looping() ? DSBSTATUS_LOOPING : 0) : 0;
        return DS_OK;
    }

    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        if (auto fault = enter("IDirectSoundBuffer::Play", flags)) return *fault;
        channel_.play((flags & DSBPLAY_LOOPING) != 0);
        return DS_OK;
    }

    HRESULT Stop() override {
        if (auto fault = enter("IDirectSoundBuffer::Stop")) return *fault;
        channel_.stop();
        return DS_OK;
    }

    HRESULT SetFrequency(DWORD samplesPerSecond) override {
        if (auto fault = enter("IDirectSoundBuffer::SetFrequency", samplesPerSecond)) return *fault;
        if (!(channel_.capabilities() & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        // Replaced before the range check; the log already holds the value as the caller gave it.
        if (samplesPerSecond == DSBFREQUENCY_ORIGINAL) samplesPerSecond = channel_.formatRate();
        if (samplesPerSecond > SoftSoundSystem::kMaxRate) return DSERR_INVALIDPARAM;
        channel_.setRate(samplesPerSecond);
        return DS_OK;
    }

    HRESULT SetVolume(int32_t attenuation) override {
        if (auto fault = enter("IDirectSoundBuffer::SetVolume", attenuation)) return *fault;
        if (!(channel_.capabilities() & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (attenuation < DSBVOLUME_MIN || attenuation > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        channel_.setVolume(attenuation);
        return DS_OK;
    }

    HRESULT SetPan(int32_t pan) override {
        if (auto fault = enter("IDirectSoundBuffer::SetPan", pan)) return *fault;
        if (!(channel_.capabilities() & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < -10000 || pan > 10000) return DSERR_INVALIDPARAM;
        channel_.setPan(pan);
        return DS_OK;
    }

    // Hands out pointers straight into the channel's bytes, as one or two regions. In a buffer of
    // 1000 bytes, offset 900 with 300 bytes gives a first region of 100 and a second of 200 from
    // the buffer's start.
    HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* length1, void** region2, DWORD* length2,
                 DWORD flags) override {
        if (auto fault = enter("IDirectSoundBuffer::Lock", offset, bytes)) return *fault;
        const DWORD length = channel_.length();
        if (flags & DSBLOCK_ENTIREBUFFER) offset = 0, bytes = length;
        if (!region1 || !length1 || offset >= length || bytes == 0 || bytes > length) return DSERR_INVALIDPARAM;
        DWORD first = std::min(bytes, length - offset);
        const DWORD split = system_.lockSplit();
        const bool wraps = first < bytes;
        // A non-zero lockSplit cuts a range that does not wrap into two adjoining regions: a split
        // of 64 in 300 bytes gives 64 and 236, the second starting where the first ends. A
        // wrapping range keeps its cut at the end of the buffer.
        if (!wraps && split > 0 && split < bytes) first = split;
        const DWORD second = bytes - first;
        // Leaving out the second region is an error only when one is needed. Nothing has been
        // written to the caller's pointers or counted in locks_ at this point.
        if (second > 0 && (!region2 || !length2)) return DSERR_INVALIDPARAM;
        uint8_t* data = channel_.data();
        *region1 = data + offset;
        *length1 = first;
        if (region2) *region2 = second > 0 ? (wraps ? data : data + offset + first) : nullptr;
        if (length2) *length2 = second;
        ++locks_;
        return DS_OK;
    }

    HRESULT Unlock(void* region1, DWORD length1, void*, DWORD length2) override {
        if (auto fault = enter("IDirectSoundBuffer::Unlock", length1, length2)) return *fault;
        const uint8_t* data = channel_.data();
        const uint8_t* first = static_cast<const uint8_t*>(region1);
        // Locks are counted, so several may be open at once; each successful Unlock ends one and
        // publishes the content again. The lengths are only logged.
        if (locks_ == 0 || first < data || first >= data + channel_.length()) return DSERR_INVALIDPARAM;
        --locks_;
        channel_.publishContent();
        return DS_OK;
    }

    DWORD Release() override;

    SoftSoundChannel& channel() { return channel_; }

private:
    // Puts the channel number before the arguments: Lock of 512 bytes at offset 0 on channel 3 is
    // recorded as "IDirectSoundBuffer::Lock 3 0 512". The text is built only when there is a log.
    template <typename... Args>
    std::optional<HRESULT> enter(const char* operation, Args... arguments) {
        std::string text;
        if (instrumentation_.logging()) {
            text = std::to_string(channel_.number());
            ((text += " " + std::to_string(arguments)), ...);
        }
        return instrumentation_.enter(operation, text);
    }

    SoftDirectSound& device_;
    SoftSoundSystem& system_;
    SoftSoundChannel& channel_;
    Instrumentation instrumentation_;
    DWORD references_ = 1;
    int locks_ = 0;
};

class SoftDirectSound final : public IDirectSound {
public:
    SoftDirectSound(SoftSoundSystem& system, Instrumentation instrumentation)
        : system_(system), instrumentation_(instrumentation) {}

    // The level is checked and logged but not stored.
    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        if (auto fault = instrumentation_.enter("IDirectSound::SetCooperativeLevel", std::to_string(level)))
            return *fault;
        if (level < 1 || level > 4) return DSERR_INVALIDPARAM;  // normal, priority, exclusive, write-primary
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) override {
        // Worked out before validation so that a call without a description can still be logged,
        // as "null".
        const std::string bytes = description ? std::to_string(description->dwBufferBytes) : "null";
        if (auto fault = instrumentation_.enter("IDirectSound::CreateSoundBuffer", bytes)) return *fault;
        if (!description || !buffer || outer || description->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
        const WAVEFORMATEX* format = description->lpwfxFormat;
        // Only mono 8-bit PCM passes, so one sample is one byte and the byte offsets in Lock are
        // sample positions.
        if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels != 1 ||
            format->wBitsPerSample != 8 || format->nBlockAlign != 1 || format->nSamplesPerSec == 0 ||
            format->nSamplesPerSec > SoftSoundSystem::kMaxRate)
            return DSERR_INVALIDPARAM;
        if (description->dwBufferBytes < 4 || description->dwBufferBytes > 0x0FFFFFFFu) return DSERR_INVALIDPARAM;
        SoftSoundChannel* channel =
            system_.createChannel(description->dwBufferBytes, format->nSamplesPerSec, description->dwFlags);
        if (!channel) return DSERR_OUTOFMEMORY;
        ++references_;  // each buffer keeps its device alive
        *buffer = new SoftSoundBuffer(*this, system_, *channel, instrumentation_);
        return DS_OK;
    }

    DWORD Release() override {
        instrumentation_.enter("IDirectSound::Release");
        return dropReference();
    }

    // Separate from Release so that a buffer letting go of the device is not logged as a call by
    // the program.
    DWORD dropReference() {
        const DWORD left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    SoftSoundSystem& system_;
    Instrumentation instrumentation_;
    DWORD references_ = 1;
};

DWORD SoftSoundBuffer::Release() {
    enter("IDirectSoundBuffer::Release");
    const DWORD left = --references_;
    if (left == 0) {
        // Taken first because device_ cannot be read after delete this. The device's reference is
        // dropped last, since it may be the final one and destroy the device.
        SoftDirectSound& device = device_;
        system_.retireChannel(&channel_);
        delete this;
        device.dropReference();
    }
    return left;
}

}  // namespace

// Gives null for a null buffer and for one of another implementation.
SoftSoundChannel* softSoundChannel(IDirectSoundBuffer* buffer) {
    auto* soft = dynamic_cast<SoftSoundBuffer*>(buffer);
    return soft ? &soft->channel() : nullptr;
}

HRESULT createSoftDirectSound(SoftSoundSystem& system, FaultInjector* faults, CallLog* calls,
                              IDirectSound** directSound) {
    Instrumentation instrumentation(faults, calls);
    // The fault comes before the null check, so an injected failure is returned even without an
    // output pointer.
    if (auto fault = instrumentation.enter("DirectSoundCreate")) {
        if (directSound) *directSound = nullptr;
        return *fault;
    }
    if (!directSound) return DSERR_INVALIDPARAM;
    *directSound = new SoftDirectSound(system, instrumentation);
    return DS_OK;
}

}  // namespace platform
