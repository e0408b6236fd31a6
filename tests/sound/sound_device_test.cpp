// The SoundDevice against the in-memory DirectSound: its construction and
// release, the call sequences of the per-frame voice update, and what comes
// out of the speakers.
#include "sound/sound_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/rom_set_fixture.h"
#include "platform/soft/soft_direct_sound.h"
#include "sound/signal_analysis.h"

using namespace platform;

namespace {

// Only the sound device is real here.
class SoundOnlyPlatform : public Platform {
public:
    explicit SoundOnlyPlatform(bool hasDevice = true) : hasDevice_(hasDevice) {}
    // Throwing makes a test fail at once if the sound device ever reaches for a window or a
    // counter.
    WindowSystem& windowSystem() override { throw std::logic_error("no window system here"); }
    PerformanceCounter& performanceCounter() override { throw std::logic_error("no counter here"); }
    HRESULT DirectDrawCreate(const void*, IDirectDraw**, void*) override { return DSERR_NODRIVER; }
    HRESULT DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) override {
        // Logged before the refusal, so even a platform without a device shows the attempt. A
        // successful creation gives two entries: this one, then DirectSoundCreate.
        calls.record(device == nullptr && outer == nullptr ? "create(default)" : "create(other)");
        if (!hasDevice_) return DSERR_NODRIVER;
        return createSoftDirectSound(sound, &faults, &calls, directSound);
    }

    // The DirectSound object is handed pointers to faults and calls and works on sound, so this
    // platform has to outlive a SoundDevice built on it.
    SoftSoundSystem sound{48000};
    FaultInjector faults;
    CallLog calls;

private:
    bool hasDevice_;
};

// Eight distinct waveforms in the sound PROM: a ramp, its reverse, a sine and
// others, so each image can be recognised.
std::vector<uint8_t> soundProm() {
    // The values are 4-bit, 0 to 15, and the eight waves lie one after another, 32 bytes each.
    // Waves 2 and 3 both start at 15 and first differ at sample 2, 14 against 15.
    std::vector<uint8_t> prom(256);
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 32; ++i) {
            int value;
            switch (k) {
                case 0: value = std::lround(7.5 + 7.5 * std::sin(2 * M_PI * i / 32)); break;
                case 1: value = i / 2; break;
                case 2: value = 15 - i / 2; break;
                case 3: value = i < 16 ? 15 : 0; break;
                // Multiplying by k + 3 and wrapping at 16 gives waves 4 to 7 different patterns:
                // wave 7 at sample 31 is (31 * 10 + 7) % 16 = 317 % 16 = 13.
                default: value = (i * (k + 3) + k) % 16; break;
            }
            prom[32 * k + i] = static_cast<uint8_t>(value);
        }
    return prom;
}

class SoundDeviceTest : public ::testing::Test {
protected:
    // The PROM has to be written before the Board is built, since the Board takes its ROM contents
    // from that folder.
    SoundDeviceTest() {
        roms.write("82s126.1m", soundProm());
        board = std::make_unique<Board>(roms.path());
    }

    // Kept out of the fixture's constructor so that a test can first split locks or inject faults,
    // which then already act on the locks made during construction.
    SoundDevice& makeDevice() {
        device = std::make_unique<SoundDevice>(board.get(), nullptr, platform);
        return *device;
    }

    // One frame's voice update with these registers; the buffer calls it made.
    struct Voice {
        int32_t frequency, volume, waveform;
    };
    // Writes all three voices, so one left out by the caller is set to zeros and does not keep its
    // registers from the last frame. What the device remembers between frames does carry over, so
    // the order of frame calls in a test matters. makeDevice must have run before.
    std::vector<std::string> frame(bool enabled, Voice v0, Voice v1 = {}, Voice v2 = {}) {
        board->soundEnabled = enabled;
        const Voice all[3] = {v0, v1, v2};
        for (int v = 0; v < 3; ++v) {
            board->voices.frequency[v] = all[v].frequency;
            board->voices.volume[v] = all[v].volume;
            board->voices.waveform[v] = all[v].waveform;
        }
        platform.calls.clear();
        device->updateVoices();
        return platform.calls.entries();
    }

    // Compares every byte, not just the first cycle, so a copy that stops short or slips out of
    // phase further on is found. The buffer must still exist: the lookup gives null once it is
    // released.
    bool holdsImage(int buffer, int waveform) const {
        const SoftSoundChannel* c = platform.sound.channel(buffer);
        for (uint32_t i = 0; i < kWaveImageBytes; ++i)
            if (c->content()[i] != board->soundRom[32 * waveform + i % 32]) return false;
        return true;
    }

    const SoftSoundChannel& channel(int buffer) const { return *platform.sound.channel(buffer); }

    RomSetFixture roms;
    // Members are destroyed in reverse order: the device goes first, while the platform it calls
    // and the board it was given still exist, and the ROM folder goes last.
    std::unique_ptr<Board> board;
    SoundOnlyPlatform platform;
    std::unique_ptr<SoundDevice> device;
};

using Calls = std::vector<std::string>;

TEST_F(SoundDeviceTest, ConstructionBuildsEightImagesAndThreeStoppedBuffersHoldingWaveformZero) {
    SoundDevice& d = makeDevice();
    EXPECT_EQ(platform.calls.entries(),
              (Calls{"create(default)", "DirectSoundCreate", "IDirectSound::SetCooperativeLevel 2",
                     "IDirectSound::CreateSoundBuffer 96000", "IDirectSoundBuffer::Lock 0 0 96000",
                     "IDirectSoundBuffer::Unlock 0 96000 0", "IDirectSound::CreateSoundBuffer 96000",
                     "IDirectSoundBuffer::Lock 1 0 96000", "IDirectSoundBuffer::Unlock 1 96000 0",
                     "IDirectSound::CreateSoundBuffer 96000", "IDirectSoundBuffer::Lock 2 0 96000",
                     "IDirectSoundBuffer::Unlock 2 96000 0"}));
    for (int k = 0; k < 8; ++k)
        for (uint32_t i = 0; i < kWaveImageBytes; ++i)
            ASSERT_EQ(d.waveImages[k][i], board->soundRom[32 * k + i % 32]) << "image " << k << " byte " << i;
    // An image is a whole number of cycles, 96000 / 32 = 3000, so its last byte is sample 31 of
    // the waveform and the loop joins without a jump in phase. For waveform 7 that is PROM byte 7
    // * 32 + 31 = 255.
    EXPECT_EQ(d.waveImages[7][kWaveImageBytes - 1], board->soundRom[255]);
    // A 4-bit sample is widened to a byte by repeating it, which stretches 0..15 over the full
    // 0x00..0xFF: here 13, or 0xD, becomes 0xDD.
    EXPECT_EQ(board->soundRom[255], 0x11 * soundProm()[255]);  // both nibbles
    for (int v = 0; v < 3; ++v) {
        EXPECT_TRUE(holdsImage(v, 0));
        EXPECT_FALSE(channel(v).playing());
        EXPECT_EQ(channel(v).rate(), 96000u);
        EXPECT_EQ(channel(v).volume(), 0);
        EXPECT_EQ(channel(v).capabilities(), DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME);
    }
    EXPECT_FALSE(d.voicesOn);

    device.reset();
    const Calls& released = platform.calls.entries();
    // Seven entries: Stop and Release for three buffers, then the Release of the DirectSound
    // object that made them. The log is still readable because it belongs to the platform, not to
    // the device.
    EXPECT_EQ(Calls(released.end() - 7, released.end()),
              (Calls{"IDirectSoundBuffer::Stop 0", "IDirectSoundBuffer::Release 0", "IDirectSoundBuffer::Stop 1",
                     "IDirectSoundBuffer::Release 1", "IDirectSoundBuffer::Stop 2", "IDirectSoundBuffer::Release 2",
                     "IDirectSound::Release"}));
    EXPECT_EQ(platform.sound.channel(0), nullptr);
}

TEST_F(SoundDeviceTest, ImageFillsBothRegionsOfASplitLock) {
    // 1000 is not a multiple of 32 (1000 = 31 * 32 + 8), so the second region has to go on at
    // sample 8 of the waveform. A copy that began again at sample 0 there would fail holdsImage.
    platform.sound.splitLocksAt(1000);
    makeDevice();
    for (int v = 0; v < 3; ++v) EXPECT_TRUE(holdsImage(v, 0));
    platform.calls.clear();
    device->loadWaveform(1, 5);
    EXPECT_EQ(platform.calls.matching("IDirectSoundBuffer::Unlock"), Calls{"IDirectSoundBuffer::Unlock 1 1000 95000"});
    EXPECT_TRUE(holdsImage(1, 5));
}

TEST_F(SoundDeviceTest, FailedLockLeavesTheBufferAsCreatedAndUnlocksNothing) {
    // The last two arguments are how often to fail and how many calls to let through first: voice
    // 0 locks, voice 1 fails, voice 2 locks again.
    platform.faults.inject("IDirectSoundBuffer::Lock", DSERR_GENERIC, 1, 1);  // voice 1's lock
    makeDevice();
    EXPECT_TRUE(holdsImage(0, 0));
    EXPECT_TRUE(holdsImage(2, 0));
    // 0x80 is the midpoint of unsigned 8-bit samples. It cannot come from an image, whose bytes
    // have two equal nibbles.
    EXPECT_EQ(channel(1).content()[0], 0x80);  // as the device made it
    EXPECT_TRUE(platform.calls.matching("IDirectSoundBuffer::Unlock 1").empty());

    platform.faults.inject("IDirectSoundBuffer::Lock", DSERR_GENERIC);
    device->loadWaveform(0, 3);  // keeps its old waveform
    EXPECT_TRUE(holdsImage(0, 0));
}

// When a constructor throws, the object's own destructor does not run, so the releases looked for
// here have to come from the constructor's failure path or from its members.
TEST_F(SoundDeviceTest, ConstructionFailuresThrowTheirMessageAndReleaseWhatWasMade) {
    struct Case {
        const char* operation;
        // Calls that succeed before the failing one: with 2, voices 0 and 1 have buffers when the
        // third creation fails, and both must be stopped and released.
        int skip;
        const char* message;
        Calls releases;
    };
    const Case cases[] = {
        {"IDirectSound::SetCooperativeLevel", 0, "DS SetCooperativeLevel failed", {"IDirectSound::Release"}},
        {"IDirectSound::CreateSoundBuffer", 0, "Failed to create sound buffer!", {"IDirectSound::Release"}},
        {"IDirectSound::CreateSoundBuffer", 2, "Failed to create sound buffer!",
         {"IDirectSoundBuffer::Stop 0", "IDirectSoundBuffer::Release 0", "IDirectSoundBuffer::Stop 1",
          "IDirectSoundBuffer::Release 1", "IDirectSound::Release"}},
    };
    for (const Case& c : cases) {
        SoundOnlyPlatform p;
        p.faults.inject(c.operation, DSERR_GENERIC, 1, c.skip);
        const char* thrown = nullptr;
        try {
            SoundDevice d(board.get(), nullptr, p);
        } catch (const char* message) {
            thrown = message;
        }
        ASSERT_NE(thrown, nullptr) << c.operation;
        EXPECT_STREQ(thrown, c.message);
        const Calls& log = p.calls.entries();
        Calls tail(log.end() - static_cast<long>(std::min(log.size(), c.releases.size())), log.end());
        EXPECT_EQ(tail, c.releases) << c.operation << " skip " << c.skip;
        EXPECT_EQ(p.sound.channel(0), nullptr);
    }
}

TEST_F(SoundDeviceTest, WithoutADeviceEverythingIsSilentAndNothingIsCalled) {
    // Two ways to have no sound: the platform refuses before the soft implementation is reached,
    // or the creation there fails. Both must leave a device whose methods can be called without
    // effect.
    for (bool refused : {true, false}) {
        SoundOnlyPlatform p(!refused);
        if (!refused) p.faults.inject("DirectSoundCreate", DSERR_NODRIVER);
        SoundDevice d(board.get(), nullptr, p);
        EXPECT_EQ(d.directSound, nullptr);
        for (uint8_t* image : d.waveImages) EXPECT_EQ(image, nullptr);
        p.calls.clear();
        board->soundEnabled = 1;
        board->voices = {{0x1000, 0x2000, 0x3000}, {15, 15, 15}, {1, 2, 3}};
        d.updateVoices();
        d.startVoices();
        d.loadWaveform(0, 1);
        board->soundEnabled = 0;
        d.updateVoices();
        d.stopVoices();
        EXPECT_TRUE(p.calls.entries().empty());
        EXPECT_FALSE(d.voicesOn);
    }
}

// Frame by frame: the registers seen, and the buffer calls that follow.
TEST_F(SoundDeviceTest, VoiceUpdateAppliesOnlyWhatChanged) {
    struct Step {
        const char* what;
        bool enabled;
        Voice v0, v1;
        Calls calls;
        Voice v2 = {};
    };
    // Each step starts from what the earlier ones left behind, so steps cannot be moved or dropped
    // singly. A rate is three times the register (0x1000 = 4096 gives 12288); volume 10 gives
    // -160, and volume 0 gives -10000, DirectSound's silence. The remembered volume and the
    // buffer's own can differ: the 0 seen while voice 0 is stopped is remembered without a call,
    // so when the frequency returns there is no change to apply.
    const Step steps[] = {
        {"sound enabled, voice 0 at 0x1000 volume 10: started, rate 12288, -160", true, {0x1000, 10, 0}, {},
         {"IDirectSoundBuffer::Play 0 1", "IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::SetFrequency 0 12288",
          "IDirectSoundBuffer::SetVolume 0 -160", "IDirectSoundBuffer::GetStatus 1",
          "IDirectSoundBuffer::GetStatus 2"}},
        {"steady tone: one status query per voice", true, {0x1000, 10, 0}, {},
         {"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::GetStatus 2"}},
        {"volume 10 -> 0 while playing: -10000, keeps playing", true, {0x1000, 0, 0}, {},
         {"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::SetVolume 0 -10000",
          "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::GetStatus 2"}},
        {"volume back to 10", true, {0x1000, 10, 0}, {},
         {"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::SetVolume 0 -160",
          "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::GetStatus 2"}},
        {"frequency 0: stopped", true, {0, 10, 0}, {},
         {"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::Stop 0", "IDirectSoundBuffer::GetStatus 1",
          "IDirectSoundBuffer::GetStatus 2"}},
        {"volume 0 while silent: remembered, not applied", true, {0, 0, 0}, {},
         {"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::GetStatus 2"}},
        {"frequency again: played, rate set, no volume call (plays at -160)", true, {0x1000, 0, 0}, {},
         {"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::Play 0 1", "IDirectSoundBuffer::SetFrequency 0 12288",
          "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::GetStatus 2"}},
        {"voice 1's first frequency comes with volume 0: no SetVolume", true, {0x1000, 0, 0}, {0x2000, 0, 0},
         {"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::Play 1 1",
          "IDirectSoundBuffer::SetFrequency 1 24576", "IDirectSoundBuffer::GetStatus 2"}},
        {"waveform change of a playing voice: stopped, copied, restarted", true, {0x1000, 0, 4}, {0x2000, 0, 0},
         {"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::Stop 0",
          "IDirectSoundBuffer::Lock 0 0 96000", "IDirectSoundBuffer::Unlock 0 96000 0", "IDirectSoundBuffer::Play 0 1",
          "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::GetStatus 2"}},
        {"waveform and volume change of a silent voice: copied, not started", true, {0x1000, 0, 4}, {0x2000, 0, 0},
         {"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::GetStatus 2",
          "IDirectSoundBuffer::GetStatus 2", "IDirectSoundBuffer::Lock 2 0 96000",
          "IDirectSoundBuffer::Unlock 2 96000 0"},
         {0, 7, 6}},
    };
    makeDevice();
    for (const Step& s : steps) EXPECT_EQ(frame(s.enabled, s.v0, s.v1, s.v2), s.calls) << s.what;
    EXPECT_TRUE(holdsImage(0, 4));
    EXPECT_TRUE(holdsImage(2, 6));
    EXPECT_TRUE(channel(0).playing());
    EXPECT_FALSE(channel(2).playing());
    EXPECT_EQ(channel(0).volume(), -160);     // the 0 seen while silent was never applied
    EXPECT_EQ(channel(1).volume(), 0);        // never set: full volume
    EXPECT_EQ(device->lastVolume[2], 7);      // remembered although voice 2 is silent
}

TEST_F(SoundDeviceTest, StoppedVoiceTakesANewWaveformWithoutStarting) {
    makeDevice();
    // The voice has no frequency, so neither Stop nor Play surrounds the copy, and the new volume
    // 3 brings no SetVolume.
    const Calls calls = frame(true, {0, 3, 5});
    EXPECT_EQ(calls, (Calls{"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::GetStatus 0",
                            "IDirectSoundBuffer::Lock 0 0 96000", "IDirectSoundBuffer::Unlock 0 96000 0",
                            "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::GetStatus 2"}));
    EXPECT_TRUE(holdsImage(0, 5));
    EXPECT_FALSE(channel(0).playing());
}

TEST_F(SoundDeviceTest, DisablingStopsAllAndEnablingStartsTheVoicesThatHaveAFrequency) {
    makeDevice();
    frame(true, {0x1000, 10, 0}, {0x2000, 12, 0});
    // Cleared: every playing voice stops in the same frame; nothing is applied
    // or remembered while off.
    EXPECT_EQ(frame(false, {0x1800, 3, 2}, {0x2000, 12, 0}),
              (Calls{"IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::Stop 0", "IDirectSoundBuffer::GetStatus 1",
                     "IDirectSoundBuffer::Stop 1", "IDirectSoundBuffer::GetStatus 2"}));
    EXPECT_FALSE(device->voicesOn);
    // Still the value from before the disabled frame, not 0x1800; the restart below depends on
    // this to see a change and set the new rate.
    EXPECT_EQ(device->lastFrequency[0], 0x1000);
    // A frame that finds the voices already off does not even query their status. Voice 1 is zero
    // here, and as that is not remembered either, the next frame sees its 0x2000 as unchanged and
    // sets no rate.
    EXPECT_TRUE(frame(false, {0x1800, 3, 2}).empty());
    // Set again: started without a status query, then the changes against the
    // values remembered from before.
    EXPECT_EQ(frame(true, {0x1800, 3, 2}, {0x2000, 12, 0}),
              (Calls{"IDirectSoundBuffer::Play 0 1", "IDirectSoundBuffer::Play 1 1", "IDirectSoundBuffer::GetStatus 0",
                     "IDirectSoundBuffer::SetFrequency 0 18432", "IDirectSoundBuffer::SetVolume 0 -48",
                     "IDirectSoundBuffer::GetStatus 0", "IDirectSoundBuffer::Stop 0", "IDirectSoundBuffer::Lock 0 0 96000",
                     "IDirectSoundBuffer::Unlock 0 96000 0", "IDirectSoundBuffer::Play 0 1",
                     "IDirectSoundBuffer::GetStatus 1", "IDirectSoundBuffer::GetStatus 2"}));
    EXPECT_TRUE(channel(0).playing() && channel(1).playing());
}

// Through the whole chain: a voice at frequency value f sounds at 3f/32 Hz.
TEST_F(SoundDeviceTest, VoicesSoundAtTheirPitchAndAreSilentWhenTheyShouldBe) {
    makeDevice();
    constexpr double kRate = 48000;
    auto render = [&](size_t n) {
        std::vector<int16_t> out(n);
        platform.sound.render(out.data(), n);
        return out;
    };
    // The expected pitches are 3 * 4096 / 32 = 384 Hz and, for 0x2345 = 9029, about 846.5 Hz: the
    // rate is three times the register and a cycle is 32 samples long.
    frame(true, {0x1000, 15, 0}, {0x2345, 15, 0});
    render(4800);
    const auto both = render(48000);
    for (double hz : {3.0 * 0x1000 / 32, 3.0 * 0x2345 / 32}) {
        EXPECT_NEAR(sound_test::peakFrequency(both, hz, kRate), hz, hz * 0.005);
        EXPECT_GT(sound_test::toneAmplitude(both, hz, kRate), 3000.0);
    }
    struct Case {
        const char* what;
        bool enabled;
        Voice v0, v1;
    };
    for (const Case& c : {Case{"volume 0", true, {0x1000, 0, 0}, {0x2345, 0, 0}},
                          Case{"frequency 0", true, {0, 15, 0}, {0, 15, 0}},
                          Case{"sound disabled", false, {0x1000, 15, 0}, {0x2345, 15, 0}}}) {
        // Makes both voices sound again before each case, so the silence that follows has to come
        // from the case's own frame.
        frame(true, {0x1000, 15, 0}, {0x2345, 15, 0});
        render(4800);
        frame(c.enabled, c.v0, c.v1);
        render(480);  // 10 ms: any fade is over
        const auto out = render(4800);
        // Exact zeros are required, also for volume 0, where the buffers keep playing at -10000.
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; })) << c.what;
    }
}

}  // namespace
