// Skipping samples nobody listens to: two mixers take the same random buffer
// operations; one renders every sample, the other skips until a switch point
// and renders from there. Every buffer's playback must agree after every call,
// and the samples rendered after the switch must be the same.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/soft/soft_sound_system.h"

using namespace platform;

namespace {

constexpr uint32_t kOutputRate = 48000;

// Lengths chosen for the paths through the position arithmetic: a voice-sized
// periodic buffer, content without a period, and a buffer so short that a fast
// rate crosses it several times in one sample.
constexpr uint32_t kLengths[] = {96000, 1000, 10, 4096};

struct Rig {
    SoftSoundSystem system{kOutputRate};
    std::vector<SoftSoundChannel*> channels;

    Rig() {
        for (uint32_t length : kLengths) channels.push_back(system.createChannel(length, 96000, 0));
    }
};

void expectSamePlayback(const SoundBufferPlayback& a, const SoundBufferPlayback& b) {
    EXPECT_EQ(a.playing, b.playing);
    EXPECT_EQ(a.looping, b.looping);
    EXPECT_EQ(a.rate, b.rate);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.pan, b.pan);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(std::memcmp(&a.gain, &b.gain, sizeof(float)), 0) << a.gain << " vs " << b.gain;
    EXPECT_EQ(a.ended, b.ended);
    EXPECT_EQ(a.restartPending, b.restartPending);
}

// The same random operation on the same channel of both rigs.
void randomOperation(std::mt19937& random, Rig& a, Rig& b) {
    const size_t c = random() % a.channels.size();
    SoftSoundChannel* ca = a.channels[c];
    SoftSoundChannel* cb = b.channels[c];
    switch (random() % 12) {
        case 0: {
            const bool looping = random() % 4 != 0;
            ca->play(looping);
            cb->play(looping);
            break;
        }
        case 1:
            ca->stop();
            cb->stop();
            break;
        case 2: {
            // Rates as the buffer interface passes them on: 1 up to the fastest a voice is driven.
            const uint32_t rates[] = {1, 3, 96000, SoftSoundSystem::kMaxRate,
                                      1 + static_cast<uint32_t>(random() % 400000), 2000000};
            const uint32_t rate = rates[random() % 6];
            ca->setRate(rate);
            cb->setRate(rate);
            break;
        }
        case 3: {
            const int32_t volume = random() % 5 == 0 ? -10000 : -static_cast<int32_t>(random() % 2400);
            ca->setVolume(volume);
            cb->setVolume(volume);
            break;
        }
        case 4: {
            const int32_t pan = static_cast<int32_t>(random() % 4001) - 2000;
            ca->setPan(pan);
            cb->setPan(pan);
            break;
        }
        case 5: {
            const bool periodic = random() % 2 == 0;
            for (uint32_t i = 0; i < ca->length(); ++i) {
                const uint8_t value = periodic ? static_cast<uint8_t>(i % 32 * 8) : static_cast<uint8_t>(random());
                ca->data()[i] = value;
                cb->data()[i] = value;
            }
            ca->publishContent();
            cb->publishContent();
            break;
        }
        default:
            break;  // frames without a change
    }
}

TEST(MixerSkipTest, SkippingLeavesEveryPlaybackAsRenderingDoesAndLaterSamplesTheSame) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Rig rendering, skipping;
        const int calls = 300;
        const int switchAt = static_cast<int>(random() % calls);
        std::vector<int16_t> heard, heardAfterSkipping;
        for (int call = 0; call < calls; ++call) {
            for (int op = static_cast<int>(random() % 3); op > 0; --op) randomOperation(random, rendering, skipping);
            // Frame-sized calls mostly, and odd sizes that end inside a chunk.
            const size_t count = random() % 3 == 0 ? 1 + random() % 300 : 800;
            heard.resize(count);
            rendering.system.render(heard.data(), count);
            if (call < switchAt) {
                skipping.system.skip(count);
            } else {
                heardAfterSkipping.resize(count);
                skipping.system.render(heardAfterSkipping.data(), count);
                ASSERT_EQ(heard, heardAfterSkipping) << "call " << call << ", switched at " << switchAt;
            }
            for (size_t c = 0; c < rendering.channels.size(); ++c) {
                SCOPED_TRACE(testing::Message() << "call " << call << " channel " << c);
                expectSamePlayback(rendering.channels[c]->savePlayback(), skipping.channels[c]->savePlayback());
                ASSERT_EQ(rendering.channels[c]->playing(), skipping.channels[c]->playing());
                ASSERT_FALSE(testing::Test::HasFailure());
            }
        }
    }
}

// A playing buffer at its full, steady gain, `samplesLeft` output samples
// (one buffer sample each) before its end: a one-shot play must run out on the
// same sample whether the chunk is rendered or skipped, wherever in the chunk
// the end falls, and a looping one must come round to the same place.
TEST(MixerSkipTest, TheEndOfTheBufferFallsOnTheSameSampleAtEveryPlaceInAChunk) {
    constexpr uint32_t kLength = 200;
    for (bool looping : {false, true}) {
        for (uint32_t samplesLeft = 1; samplesLeft <= 140; ++samplesLeft) {
            SCOPED_TRACE(testing::Message() << (looping ? "looping" : "one-shot") << ", " << samplesLeft << " left");
            SoftSoundSystem rendering{kOutputRate}, skipping{kOutputRate};
            SoftSoundChannel* a = rendering.createChannel(kLength, kOutputRate, 0);
            SoftSoundChannel* b = skipping.createChannel(kLength, kOutputRate, 0);
            SoundBufferPlayback playback;
            playback.playing = true;
            playback.looping = looping;
            playback.rate = kOutputRate;
            playback.position = static_cast<uint64_t>(kLength - samplesLeft) << 32;
            playback.gain = 1.0f;  // what volume 0 at the centre gives: no ramp
            a->restorePlayback(playback);
            b->restorePlayback(playback);
            std::vector<int16_t> heard(100);
            rendering.render(heard.data(), heard.size());
            skipping.skip(heard.size());
            expectSamePlayback(a->savePlayback(), b->savePlayback());
            EXPECT_EQ(a->playing(), b->playing());
            EXPECT_EQ(a->playing(), looping || samplesLeft > 100);
        }
    }
}

}  // namespace
