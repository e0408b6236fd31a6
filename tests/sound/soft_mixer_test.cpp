// The mixer on real signals: pitch, level, silence, band limiting, declicking
// and the play position, measured on rendered output.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "sound/signal_analysis.h"
#include "sound/soft_sound_fixture.h"

using namespace platform;

namespace sound_test {
namespace {

class SoftMixerTest : public SoftSoundFixture {
protected:
    // Samples after the start-up ramp has settled.
    std::vector<int16_t> settled(size_t count) {
        render(kRate / 10);
        return render(count);
    }
};

// A buffer played at r samples per second repeats its 32-sample period r / 32
// times a second; the rates are those of voice values 0x123, 0x1000, 0x2345,
// 0x8000 and 0x1FFFF (3 x value).
TEST_F(SoftMixerTest, FundamentalIsTheRateOverThirtyTwo) {
    double worst = 0.0;
    for (uint32_t value : {0x123u, 0x1000u, 0x2345u, 0x8000u, 0x1FFFFu}) {
        IDirectSoundBuffer* b = playing(sineWaveform(), 3 * value);
        const auto out = settled(kRate);
        const double expected = 3.0 * value / 32.0;
        const double measured = peakFrequency(out, expected, kRate);
        const double error = std::abs(measured - expected) / expected;
        worst = std::max(worst, error);
        EXPECT_LT(error, 0.005) << "value 0x" << std::hex << value << ": " << measured << " Hz";
        EXPECT_GT(toneAmplitude(out, expected, kRate), 1000.0);
        b->Stop();
        render(kRate / 10);
    }
    std::printf("worst pitch error: %.2e (%.5f %%)\n", worst, worst * 100);
}

TEST_F(SoftMixerTest, TwoBuffersGiveBothFundamentals) {
    playing(sineWaveform(), 3 * 0x1000);  // 384 Hz
    playing(sineWaveform(), 3 * 0x1800);  // 576 Hz
    const auto out = settled(kRate);
    const double a = toneAmplitude(out, 384, kRate), b = toneAmplitude(out, 576, kRate);
    EXPECT_GT(a, 5000.0);
    EXPECT_NEAR(a / b, 1.0, 0.02);
    EXPECT_LT(toneAmplitude(out, 480, kRate), a * 1e-3);  // nothing between them
}

TEST_F(SoftMixerTest, SilentWhenNothingIsAudible) {
    struct Case {
        const char* name;
        std::function<void(IDirectSoundBuffer*)> setup;
    };
    const Case cases[] = {
        {"never played", [](IDirectSoundBuffer*) {}},
        {"stopped", [](IDirectSoundBuffer* b) { b->Play(0, 0, DSBPLAY_LOOPING), b->Stop(); }},
        {"volume -10000",
         [](IDirectSoundBuffer* b) { b->SetVolume(-10000), b->Play(0, 0, DSBPLAY_LOOPING); }},
        {"pitch above the band", [](IDirectSoundBuffer* b) {
             b->SetFrequency(SoftSoundSystem::kMaxRate), b->Play(0, 0, DSBPLAY_LOOPING);
         }},
    };
    for (const Case& c : cases) {
        IDirectSoundBuffer* b = createBuffer(squareWaveform());
        b->SetFrequency(12288);
        render(100);
        c.setup(b);
        render(kRate / 50);  // any fade is over
        const auto out = render(4800);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; })) << c.name;
        b->Stop();
    }
}

// The waveforms sit above 0x80; starting and stopping a voice must not step
// the output: the mean is removed and gain changes are ramped.
TEST_F(SoftMixerTest, StartAndStopAreFreeOfSteps) {
    Waveform high{};
    high.fill(0xFF);
    high[0] = 0xEE;  // almost all DC
    IDirectSoundBuffer* b = playing(high, 3 * 0x1000);
    auto out = render(kRate / 10);
    b->Stop();
    const auto tail = render(kRate / 10);
    out.insert(out.end(), tail.begin(), tail.end());
    const auto peak = *std::max_element(out.begin(), out.end(), [](int16_t x, int16_t y) {
        return std::abs(x) < std::abs(y);
    });
    EXPECT_LT(std::abs(peak), 17 * 64) << "the sample deviation is at most 17/32 * 0x11";

    // A full-scale square wave switched on: the first millisecond rises gently.
    IDirectSoundBuffer* s = playing(squareWaveform(), 3 * 0x1000);
    const auto onset = render(48);
    for (size_t i = 1; i < onset.size(); ++i) EXPECT_LE(std::abs(onset[i] - onset[i - 1]), 8192 / 4) << i;
    s->Stop();
}

TEST_F(SoftMixerTest, VolumeFollowsTheDecibelLaw) {
    IDirectSoundBuffer* b = playing(sineWaveform(), 3 * 0x1000);
    const double full = toneAmplitude(settled(kRate / 2), 384, kRate);
    for (int32_t volume : {-16, -240, -600, -2000, -6000}) {
        b->SetVolume(volume);
        const double level = toneAmplitude(settled(kRate / 2), 384, kRate);
        const double expected = full * std::pow(10.0, volume / 2000.0);
        EXPECT_NEAR(level, expected, std::max(expected * 0.01, 1.0)) << "volume " << volume;
    }
    b->SetVolume(0);
    b->SetPan(-600);  // mono output: the mean of both sides, one of them 6 dB down
    const double panned = toneAmplitude(settled(kRate / 2), 384, kRate);
    EXPECT_NEAR(panned / full, 0.5 * (1 + std::pow(10.0, -0.3)), 0.005);
}

// A volume change reaches its level within a few milliseconds, never at once.
TEST_F(SoftMixerTest, GainChangesAreRampedOverAFewMilliseconds) {
    IDirectSoundBuffer* b = playing(sineWaveform(), 3 * 0x1000);
    settled(1000);
    const double before = toneAmplitude(render(kRate / 5), 384, kRate);
    b->SetVolume(-10000);
    const auto ramp = render(kRate * 5 / 1000);                 // 5 ms
    const auto after = render(1000);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int16_t v) { return v == 0; }));
    EXPECT_GT(std::abs(ramp[0]) + std::abs(ramp[1]) + std::abs(ramp[2]), 0) << "not cut at once";
    EXPECT_GT(before, 5000.0);
}

// Aliasing: with the output at 48 kHz, a voice at 393216 samples/s has its
// fundamental at 12288 Hz and every other harmonic above the Nyquist
// frequency. Anything in the output that is not a harmonic of 12288 Hz is a
// fold-back. Played without band limiting, this waveform would put its
// harmonics 2..16 (-5 dB under the fundamental together) into the band as
// aliases; band-limited, the remainder must be 60 dB under the tone, far below
// what is heard next to it.
TEST_F(SoftMixerTest, HighPitchesDoNotFoldBack) {
    const Waveform saw = sawWaveform();
    double fundamental = 0.0, upper = 0.0;  // what an unfiltered playback would alias
    for (int h = 1; h <= 16; ++h) {
        double c = 0, s = 0;
        for (int n = 0; n < 32; ++n) c += saw[n] * std::cos(2 * M_PI * h * n / 32), s += saw[n] * std::sin(2 * M_PI * h * n / 32);
        (h == 1 ? fundamental : upper) += c * c + s * s;
    }
    ASSERT_GT(20 * std::log10(std::sqrt(upper / fundamental)), -10.0);

    double worst = -1000.0;
    for (uint32_t rate : {393216u, 224000u, 640000u}) {
        IDirectSoundBuffer* b = playing(saw, rate);
        const auto out = settled(kRate);
        const double ratio = residualRatio(out, rate / 32.0, kRate);
        const double db = 20 * std::log10(ratio);
        worst = std::max(worst, db);
        EXPECT_LT(db, -60.0) << "rate " << rate;
        EXPECT_GT(rms(out), 500.0) << "rate " << rate << " still sounds";
        b->Stop();
        render(kRate / 10);
    }
    std::printf("worst alias level: %.1f dB under the tone\n", -worst);
}

TEST_F(SoftMixerTest, ThreeFullScaleVoicesDoNotClip) {
    for (uint32_t value : {0x1000u, 0x1234u, 0x2000u}) playing(squareWaveform(), 3 * value);
    const auto out = settled(kRate);
    const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
    EXPECT_GT(*lo, -32768);
    EXPECT_LT(*hi, 32767);
    EXPECT_GT(*hi, 20000) << "and they are loud";
}

// Stop freezes the play position once the short fade is over; Play carries on
// from there. The position moves by rate / output rate per output sample.
TEST_F(SoftMixerTest, PlayPositionIsKeptAcrossStopAndPlay) {
    IDirectSoundBuffer* b = playing(sawWaveform(), 12000);
    render(4800);
    const SoftSoundChannel& c = *system.channel(0);
    EXPECT_DOUBLE_EQ(c.playPosition(), 1200.0);
    b->Stop();
    render(4800);
    const double stoppedAt = c.playPosition();
    EXPECT_GT(stoppedAt, 1200.0);
    EXPECT_LT(stoppedAt, 1200.0 + 0.005 * 12000);  // advanced only through the fade
    render(4800);
    EXPECT_DOUBLE_EQ(c.playPosition(), stoppedAt);
    b->Play(0, 0, DSBPLAY_LOOPING);
    render(4800);
    EXPECT_NEAR(c.playPosition(), stoppedAt + 1200.0, 1e-6);

    // It wraps around the 96000-byte buffer.
    b->SetFrequency(96000 * 4);
    render(12000);
    EXPECT_NEAR(c.playPosition(), std::fmod(stoppedAt + 1200.0 + 96000.0, 96000.0), 1e-3);
}

// A one-shot play runs to the end of the buffer, then reports itself stopped.
TEST_F(SoftMixerTest, OneShotPlayEndsAtTheEndOfTheBuffer) {
    IDirectSoundBuffer* b = createBuffer(sawWaveform());
    b->SetFrequency(96000);
    b->Play(0, 0, 0);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    render(47999);
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    render(2);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    const auto after = render(100);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int16_t v) { return v == 0; }));
}

// Content that does not repeat every 32 samples is still played, pitched by
// its rate: a 100-sample period at 9600 samples/s is a 96 Hz tone.
TEST_F(SoftMixerTest, ContentWithoutA32SamplePeriodIsPlayed) {
    IDirectSoundBuffer* b = createBuffer(sawWaveform(), 96000);
    void* r1;
    void* r2;
    DWORD l1, l2;
    ASSERT_EQ(b->Lock(0, 96000, &r1, &l1, &r2, &l2, 0), DS_OK);
    for (DWORD i = 0; i < l1; ++i)
        static_cast<uint8_t*>(r1)[i] = static_cast<uint8_t>(128 + 100 * std::sin(2 * M_PI * i / 100.0));
    b->Unlock(r1, l1, r2, l2);
    b->SetFrequency(9600);
    b->Play(0, 0, DSBPLAY_LOOPING);
    const auto out = settled(kRate);
    EXPECT_NEAR(peakFrequency(out, 96.0, kRate), 96.0, 0.1);
    EXPECT_GT(toneAmplitude(out, 96.0, kRate), 100 * 64 * 0.95);
}

// Settings and content change from one thread while another renders: the
// mixer keeps producing sound and everything ends cleanly.
TEST_F(SoftMixerTest, RenderingOnAnotherThreadWhileBuffersChange) {
    IDirectSoundBuffer* b = playing(sawWaveform(), 12288);
    std::atomic<bool> done{false};
    std::atomic<long> rendered{0};
    std::thread audio([&] {
        std::vector<int16_t> out(512);
        while (!done.load()) {
            system.render(out.data(), out.size());
            rendered += 512;
        }
    });
    for (int i = 0; i < 300; ++i) {
        b->SetFrequency(3 * (0x100 + 37 * i));
        b->SetVolume(-(i % 16) * 16);
        fill(b, i % 2 ? squareWaveform() : sawWaveform());
        if (i % 50 == 0) {
            IDirectSoundBuffer* extra = createBuffer(sineWaveform());
            extra->Play(0, 0, DSBPLAY_LOOPING);
            extra->Release();
            buffers.pop_back();
        }
    }
    while (rendered.load() < 10 * 512) std::this_thread::yield();  // it has run alongside
    done = true;
    audio.join();
    EXPECT_GT(rendered.load(), 0);
}

}  // namespace
}  // namespace sound_test
