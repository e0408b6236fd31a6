// The mixer's side of the three voice buffers: play state, rate, volume, pan,
// the play position to a fraction of a sample and the declicking gain, so the
// sound after a load is sample for sample what an unbroken run gives. The
// platform that mixes the buffers reads and replaces them; a voice whose
// platform cannot (or a silent run) is written as absent and left alone on load.
#include <cmath>

#include "machine/machine.h"
#include "platform/platform.h"
#include "sound/sound_device.h"
#include "state/field_section.h"
#include "state/voice_memory.h"

namespace state {

namespace {

constexpr int kVoices = 3;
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

struct MixerFields {
    static constexpr char kTag[5] = "MIXR";
    static constexpr const char* kOutOfRange = "corrupt (sound playback out of range)";

    struct Voice {
        bool present = false;
        platform::SoundBufferPlayback playback;
    };
    struct Record {
        Voice voices[kVoices];
    };

    static Record capture(const Machine& machine) {
        Record record;
        for (int v = 0; v < kVoices; ++v) {
            Voice& voice = record.voices[v];
            platform::IDirectSoundBuffer* buffer = voiceBuffer(machine, v);
            voice.present = buffer && machine.soundDevice->host->getSoundBufferPlayback(buffer, &voice.playback);
            if (!voice.present) voice.playback = {};
        }
        return record;
    }

    template <class Archive>
    static void visit(Archive& archive, Record& record) {
        for (Voice& voice : record.voices) {
            platform::SoundBufferPlayback& p = voice.playback;
            archive.flag(voice.present);
            archive.flag(p.playing);
            archive.flag(p.looping);
            archive.flag(p.ended);
            archive.flag(p.restartPending);
            archive.u32(p.rate);
            archive.i32(p.volume);
            archive.i32(p.pan);
            archive.u64(p.position);
            archive.f32(p.gain);
        }
    }

    static bool check(const Record& record) {
        for (const Voice& voice : record.voices)
            if (voice.present && !plausible(voice.playback)) return false;
        return true;
    }

    static void apply(Machine& machine, const Record& record) {
        SoundDevice* sound = machine.soundDevice;
        for (int v = 0; v < kVoices; ++v) {
            platform::IDirectSoundBuffer* buffer = voiceBuffer(machine, v);
            if (!buffer) continue;
            const Voice& voice = record.voices[v];
            if (voice.present && sound->host->setSoundBufferPlayback(buffer, voice.playback)) continue;
            // The buffer's playback could not be carried over: it stops, and
            // the voice update starts it again on the next frame if the voice
            // sounds, sending its rate and volume anew.
            buffer->Stop();
            sound->lastFrequency[v] = kVoiceSettingUnknown;
            sound->lastVolume[v] = kVoiceSettingUnknown;
        }
    }
};

}  // namespace

std::unique_ptr<StateSection> makeMixerSection() { return std::make_unique<FieldSection<MixerFields>>(); }

}  // namespace state
