// What the voice update remembers between frames: whether the voices are on,
// and each voice's last frequency, volume and waveform. The last waveform is
// also what the voice's buffer holds, so a load that changes it writes the
// buffer again.
#include "machine/machine.h"
#include "sound/sound_device.h"
#include "state/field_section.h"
#include "state/voice_memory.h"

namespace state {

namespace {

constexpr int kVoices = 3;

struct SoundFields {
    static constexpr char kTag[5] = "SND ";
    static constexpr const char* kOutOfRange = "corrupt (sound registers out of range)";

    struct Voice {
        int32_t frequency = 0;
        int32_t volume = 0;
        int32_t waveform = 0;
    };
    struct Record {
        bool voicesOn = false;
        Voice voices[kVoices];
    };

    static Record capture(const Machine& machine) {
        const SoundDevice& sound = *machine.soundDevice;
        Record record;
        record.voicesOn = sound.voicesOn;
        for (int v = 0; v < kVoices; ++v)
            record.voices[v] = {sound.lastFrequency[v], sound.lastVolume[v], sound.lastWaveform[v]};
        return record;
    }

    template <class Archive>
    static void visit(Archive& archive, Record& record) {
        archive.flag(record.voicesOn);
        for (Voice& voice : record.voices) {
            archive.i32(voice.frequency);
            archive.i32(voice.volume);
            archive.i32(voice.waveform);
        }
    }

    // The ranges of the sound registers; anything else was never saved by this emulator.
    static bool check(const Record& record) {
        for (const Voice& voice : record.voices) {
            if (voice.frequency < kVoiceSettingUnknown || voice.frequency > 0xFFFFF ||
                voice.volume < kVoiceSettingUnknown || voice.volume > 15 || voice.waveform < 0 || voice.waveform > 7)
                return false;
        }
        return true;
    }

    static void apply(Machine& machine, const Record& record) {
        SoundDevice& sound = *machine.soundDevice;
        for (int v = 0; v < kVoices; ++v) {
            const Voice& voice = record.voices[v];
            if (voice.waveform != sound.lastWaveform[v]) sound.loadWaveform(v, voice.waveform);
            sound.lastFrequency[v] = voice.frequency;
            sound.lastVolume[v] = voice.volume;
            sound.lastWaveform[v] = voice.waveform;
        }
        sound.voicesOn = record.voicesOn;
    }
};

}  // namespace

std::unique_ptr<StateSection> makeSoundSection() { return std::make_unique<FieldSection<SoundFields>>(); }

}  // namespace state
