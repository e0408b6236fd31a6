// The mixer's side of the three voice buffers: play state, rate, volume, pan,
// the play position to a fraction of a sample and the declicking gain, so the
// sound after a load is sample for sample what an unbroken run gives. The
// platform that mixes the buffers reads and replaces them; a voice whose
// platform cannot (or a silent run) is written as absent and left alone on load.
#include <cmath>

#include "machine/machine.h"
#include "platform/platform.h"
#include "sound/sound_device.h"
#include "state/state_section.h"
#include "state/voice_memory.h"

namespace state {

namespace {

constexpr int kVoices = 3;
constexpr size_t kRecordSize = 5 + 4 + 4 + 4 + 8 + 4;
constexpr uint32_t kFastestRate = 3 * 0xFFFFF;  // the voice update's rate for the largest frequency

platform::IDirectSoundBuffer* voiceBuffer(const Machine& machine, int voice) {
    const SoundDevice* sound = machine.soundDevice;
    if (!sound || !sound->directSound || !sound->host) return nullptr;
    return sound->voiceBuffers[voice];
}

bool plausible(const platform::SoundBufferPlayback& p) {
    const uint64_t end = static_cast<uint64_t>(kWaveImageBytes) << 32;
    return p.rate >= 1 && p.rate <= kFastestRate && p.volume >= -10000 && p.volume <= 0 && p.pan >= -10000 &&
           p.pan <= 10000 && p.position < end && std::isfinite(p.gain) && p.gain >= 0.0f && p.gain <= 1.0f;
}

class MixerSection final : public StateSection {
public:
    const char* tag() const override { return "MIXR"; }
    size_t size() const override { return kVoices * kRecordSize; }

    void save(const Machine& machine, ByteWriter& out) const override {
        for (int v = 0; v < kVoices; ++v) {
            platform::SoundBufferPlayback p;
            platform::IDirectSoundBuffer* buffer = voiceBuffer(machine, v);
            const bool present = buffer && machine.soundDevice->host->getSoundBufferPlayback(buffer, &p);
            if (!present) p = {};
            out.u8(present ? 1 : 0);
            out.u8(p.playing ? 1 : 0);
            out.u8(p.looping ? 1 : 0);
            out.u8(p.ended ? 1 : 0);
            out.u8(p.restartPending ? 1 : 0);
            out.u32(p.rate);
            out.i32(p.volume);
            out.i32(p.pan);
            out.u64(p.position);
            out.f32(p.gain);
        }
    }

    bool decode(const Machine&, ByteReader& in, std::string* reason) override {
        bool valid = true;
        for (Voice& voice : voices_) {
            uint8_t flags[5];
            for (uint8_t& flag : flags) {
                flag = in.u8();
                valid = valid && flag <= 1;
            }
            platform::SoundBufferPlayback& p = voice.playback;
            voice.present = flags[0] != 0;
            p.playing = flags[1] != 0;
            p.looping = flags[2] != 0;
            p.ended = flags[3] != 0;
            p.restartPending = flags[4] != 0;
            p.rate = in.u32();
            p.volume = in.i32();
            p.pan = in.i32();
            p.position = in.u64();
            p.gain = in.f32();
            if (voice.present) valid = valid && plausible(p);
        }
        if (!in.ok()) return false;
        if (!valid) *reason = "corrupt (sound playback out of range)";
        return valid;
    }

    void apply(Machine& machine) const override {
        SoundDevice* sound = machine.soundDevice;
        for (int v = 0; v < kVoices; ++v) {
            platform::IDirectSoundBuffer* buffer = voiceBuffer(machine, v);
            if (!buffer) continue;
            if (voices_[v].present && sound->host->setSoundBufferPlayback(buffer, voices_[v].playback)) continue;
            // The buffer's playback could not be carried over: it stops, and
            // the voice update starts it again on the next frame if the voice
            // sounds, sending its rate and volume anew.
            buffer->Stop();
            sound->lastFrequency[v] = kVoiceSettingUnknown;
            sound->lastVolume[v] = kVoiceSettingUnknown;
        }
    }

private:
    struct Voice {
        bool present = false;
        platform::SoundBufferPlayback playback;
    };
    Voice voices_[kVoices];
};

}  // namespace

std::unique_ptr<StateSection> makeMixerSection() { return std::make_unique<MixerSection>(); }

}  // namespace state
