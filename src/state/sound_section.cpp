// What the voice update remembers between frames: whether the voices are on,
// and each voice's last frequency, volume and waveform. The last waveform is
// also what the voice's buffer holds, so a load that changes it writes the
// buffer again.
#include "machine/machine.h"
#include "sound/sound_device.h"
#include "state/state_section.h"
#include "state/voice_memory.h"

namespace state {

namespace {

constexpr int kVoices = 3;

struct VoiceMemory {
    int32_t frequency = 0;
    int32_t volume = 0;
    int32_t waveform = 0;
};

class SoundSection final : public StateSection {
public:
    const char* tag() const override { return "SND "; }
    size_t size() const override { return 1 + kVoices * 12; }

    void save(const Machine& machine, ByteWriter& out) const override {
        const SoundDevice& sound = *machine.soundDevice;
        out.u8(sound.voicesOn ? 1 : 0);
        for (int v = 0; v < kVoices; ++v) {
            out.i32(sound.lastFrequency[v]);
            out.i32(sound.lastVolume[v]);
            out.i32(sound.lastWaveform[v]);
        }
    }

    bool decode(const Machine&, ByteReader& in, std::string* reason) override {
        const uint8_t on = in.u8();
        voicesOn_ = on != 0;
        for (VoiceMemory& voice : voices_) {
            voice.frequency = in.i32();
            voice.volume = in.i32();
            voice.waveform = in.i32();
        }
        if (!in.ok()) return false;
        // The ranges of the sound registers; anything else was never saved by this emulator.
        bool valid = on <= 1;
        for (const VoiceMemory& voice : voices_)
            valid = valid && voice.frequency >= kVoiceSettingUnknown && voice.frequency <= 0xFFFFF &&
                    voice.volume >= kVoiceSettingUnknown && voice.volume <= 15 && voice.waveform >= 0 &&
                    voice.waveform <= 7;
        if (!valid) *reason = "corrupt (sound registers out of range)";
        return valid;
    }

    void apply(Machine& machine) const override {
        SoundDevice& sound = *machine.soundDevice;
        for (int v = 0; v < kVoices; ++v) {
            if (voices_[v].waveform != sound.lastWaveform[v]) sound.loadWaveform(v, voices_[v].waveform);
            sound.lastFrequency[v] = voices_[v].frequency;
            sound.lastVolume[v] = voices_[v].volume;
            sound.lastWaveform[v] = voices_[v].waveform;
        }
        sound.voicesOn = voicesOn_;
    }

private:
    bool voicesOn_ = false;
    VoiceMemory voices_[kVoices];
};

}  // namespace

std::unique_ptr<StateSection> makeSoundSection() { return std::make_unique<SoundSection>(); }

}  // namespace state
