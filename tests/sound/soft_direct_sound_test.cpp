// The in-memory DirectSound objects as a program sees them: results, call log,
// fault injection, locking, limits and reference counting.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sound/soft_sound_fixture.h"

using namespace platform;

namespace sound_test {
namespace {

// Drives buffers through the DirectSound interface and checks each effect from the other side: in
// the mixer channel behind the buffer, in the call log and in the returned codes. The tests share
// the fixture's device, system, fault list and log, and channel 0 belongs to the first buffer a
// test creates. Buffers made without createBuffer are added to `buffers` by hand, so the fixture
// knows of them too.
class SoftDirectSoundTest : public SoftSoundFixture {};

TEST_F(SoftDirectSoundTest, EveryOperationIsLoggedAndCanBeMadeToFail) {
    IDirectSoundBuffer* b = createBuffer(sawWaveform());
    // `operation` is the key a fault is injected under. `logged` is the same name followed by the
    // arguments; for buffer calls the channel number comes first, so "Lock 0 0 96000" is channel
    // 0, offset 0, 96000 bytes.
    struct Case {
        const char* operation;
        const char* logged;
        std::function<HRESULT()> call;
    };
    // Declared outside the table because the lambdas capture them by reference and write to them
    // on each call.
    void* r1;
    void* r2;
    DWORD l1, l2, status;
    const Case cases[] = {
        {"IDirectSound::SetCooperativeLevel", "IDirectSound::SetCooperativeLevel 2",
         [&] { return device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY); }},
        {"IDirectSound::CreateSoundBuffer", "IDirectSound::CreateSoundBuffer 96000",
         [&] {
             WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 96000, 96000, 1, 8, 0};
             DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 96000, 0, &format};
             IDirectSoundBuffer* extra = nullptr;
             HRESULT r = device->CreateSoundBuffer(&d, &extra, nullptr);
             // The call runs three times per case, so an extra buffer must not pile up. After the
             // injected failure the pointer is still null.
             if (extra) extra->Release();
             return r;
         }},
        {"IDirectSoundBuffer::GetStatus", "IDirectSoundBuffer::GetStatus 0", [&] { return b->GetStatus(&status); }},
        {"IDirectSoundBuffer::Play", "IDirectSoundBuffer::Play 0 1", [&] { return b->Play(0, 0, DSBPLAY_LOOPING); }},
        {"IDirectSoundBuffer::Stop", "IDirectSoundBuffer::Stop 0", [&] { return b->Stop(); }},
        {"IDirectSoundBuffer::SetFrequency", "IDirectSoundBuffer::SetFrequency 0 12288",
         [&] { return b->SetFrequency(12288); }},
        {"IDirectSoundBuffer::SetVolume", "IDirectSoundBuffer::SetVolume 0 -160", [&] { return b->SetVolume(-160); }},
        {"IDirectSoundBuffer::SetPan", "IDirectSoundBuffer::SetPan 0 -300", [&] { return b->SetPan(-300); }},
        {"IDirectSoundBuffer::Lock", "IDirectSoundBuffer::Lock 0 0 96000",
         [&] {
             HRESULT r = b->Lock(0, 96000, &r1, &l1, &r2, &l2, 0);
             // Leaves nothing locked for the next run. The Unlock may follow Lock in the log,
             // which is why only the first entry is compared below.
             if (r == DS_OK) b->Unlock(r1, l1, r2, l2);
             return r;
         }},
    };
    for (const Case& c : cases) {
        // Empties the log so that front() belongs to this case and not to an earlier one.
        calls.clear();
        EXPECT_EQ(c.call(), DS_OK) << c.operation;
        ASSERT_FALSE(calls.entries().empty());
        EXPECT_EQ(calls.entries().front(), c.logged);
        faults.inject(c.operation, DSERR_GENERIC);
        EXPECT_EQ(c.call(), DSERR_GENERIC) << c.operation;
        EXPECT_EQ(c.call(), DS_OK) << c.operation << " fails once only";
    }

    // A failed Unlock, SetFrequency or Play leaves the buffer as it was.
    faults.inject("IDirectSoundBuffer::SetFrequency", DSERR_GENERIC);
    // The rate must stay at 12288, the last value the table set successfully.
    b->SetFrequency(5000);
    EXPECT_EQ(system.channel(0)->rate(), 12288u);
    faults.inject("IDirectSoundBuffer::Play", DSERR_GENERIC);
    // Faults are keyed by operation, so this Stop still works and the pending fault waits for
    // Play. Starting from a stopped buffer makes playing() show whether the failed Play had an
    // effect.
    b->Stop();
    b->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_FALSE(system.channel(0)->playing());

    IDirectSound* second = nullptr;
    faults.inject("DirectSoundCreate", DSERR_NODRIVER);
    EXPECT_EQ(createSoftDirectSound(system, &faults, &calls, &second), DSERR_NODRIVER);
    EXPECT_EQ(second, nullptr);
    // A failed creation is logged as well.
    EXPECT_EQ(calls.entries().back(), "DirectSoundCreate");
}

TEST_F(SoftDirectSoundTest, LockHandsOutOneOrTwoRegions) {
    IDirectSoundBuffer* b = createBuffer(sawWaveform());
    // Lock hands out pointers into the channel's own storage, not into a copy, so the regions can
    // be compared with addresses in it.
    uint8_t* data = const_cast<uint8_t*>(system.channel(0)->content());
    void* r1 = nullptr;
    void* r2 = nullptr;
    DWORD l1 = 0, l2 = 0;

    ASSERT_EQ(b->Lock(0, 96000, &r1, &l1, &r2, &l2, 0), DS_OK);
    EXPECT_EQ(r1, data);
    EXPECT_EQ(l1, 96000u);
    EXPECT_EQ(r2, nullptr);
    EXPECT_EQ(l2, 0u);
    b->Unlock(r1, l1, r2, l2);

    ASSERT_EQ(b->Lock(90000, 10000, &r1, &l1, &r2, &l2, 0), DS_OK);  // wraps past the end
    // 96000 - 90000 = 6000 bytes fit before the end; the other 4000 come from the start of the
    // buffer.
    EXPECT_EQ(r1, data + 90000);
    EXPECT_EQ(l1, 6000u);
    EXPECT_EQ(r2, data);
    EXPECT_EQ(l2, 4000u);
    b->Unlock(r1, l1, r2, l2);

    // Forces two regions on a request that would otherwise fit in one: 40000 + 56000 = 96000. The
    // split stays in force below, where it makes a null second region an error.
    system.splitLocksAt(40000);
    ASSERT_EQ(b->Lock(0, 96000, &r1, &l1, &r2, &l2, 0), DS_OK);
    EXPECT_EQ(r1, data);
    EXPECT_EQ(l1, 40000u);
    EXPECT_EQ(r2, data + 40000);
    EXPECT_EQ(l2, 56000u);
    b->Unlock(r1, l1, r2, l2);

    // The offset must lie below the length, and the size may equal the length but not exceed it.
    EXPECT_EQ(b->Lock(96000, 1, &r1, &l1, &r2, &l2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 96001, &r1, &l1, &r2, &l2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 96000, &r1, &l1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);  // needs a second region
    EXPECT_EQ(b->Unlock(data, 10, nullptr, 0), DSERR_INVALIDPARAM);                    // nothing locked
}

TEST_F(SoftDirectSoundTest, SettingsAcceptTheirRangesAndKeepTheOldValueOtherwise) {
    IDirectSoundBuffer* b = createBuffer(sawWaveform());
    const SoftSoundChannel& c = *system.channel(0);
    EXPECT_EQ(c.rate(), 96000u);  // the format's rate at first
    struct Case {
        std::function<HRESULT()> call;
        HRESULT result;
        std::function<bool()> holds;
    };
    // The order matters: a refused row checks that the value set by the row before it is still
    // there. 3 * 0xFFFFF = 3145725 is the highest rate accepted, and 0 goes back to the format's
    // 96000.
    const Case cases[] = {
        {[&] { return b->SetFrequency(3 * 0xFFFFF); }, DS_OK, [&] { return c.rate() == 3145725u; }},
        {[&] { return b->SetFrequency(3 * 0xFFFFF + 1); }, DSERR_INVALIDPARAM, [&] { return c.rate() == 3145725u; }},
        {[&] { return b->SetFrequency(3); }, DS_OK, [&] { return c.rate() == 3u; }},
        {[&] { return b->SetFrequency(0); }, DS_OK, [&] { return c.rate() == 96000u; }},
        {[&] { return b->SetVolume(-10000); }, DS_OK, [&] { return c.volume() == -10000; }},
        {[&] { return b->SetVolume(-10001); }, DSERR_INVALIDPARAM, [&] { return c.volume() == -10000; }},
        {[&] { return b->SetVolume(1); }, DSERR_INVALIDPARAM, [&] { return c.volume() == -10000; }},
        {[&] { return b->SetPan(10000); }, DS_OK, [&] { return c.pan() == 10000; }},
        {[&] { return b->SetPan(-10001); }, DSERR_INVALIDPARAM, [&] { return c.pan() == 10000; }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].call(), cases[i].result) << "case " << i;
        EXPECT_TRUE(cases[i].holds()) << "case " << i;
    }

    // A buffer made without the control flags refuses the setting.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    DSBUFFERDESC plain{sizeof(DSBUFFERDESC), 0, 1000, 0, &format};
    IDirectSoundBuffer* p = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&plain, &p, nullptr), DS_OK);
    buffers.push_back(p);
    EXPECT_EQ(p->SetFrequency(1000), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(p->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    // Pan 0 is within the range, so the refusal comes from the missing flag and not from the
    // value.
    EXPECT_EQ(p->SetPan(0), DSERR_CONTROLUNAVAIL);
}

TEST_F(SoftDirectSoundTest, CreateSoundBufferTakesOnly8BitMonoPcm) {
    struct Case {
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT result;
    };
    // Each refused row departs from the first in one respect: two channels, 16 bits, another
    // format tag, or a size of zero.
    const Case cases[] = {
        {{WAVE_FORMAT_PCM, 1, 96000, 96000, 1, 8, 0}, 96000, DS_OK},
        {{WAVE_FORMAT_PCM, 2, 96000, 192000, 2, 8, 0}, 96000, DSERR_INVALIDPARAM},
        {{WAVE_FORMAT_PCM, 1, 96000, 192000, 2, 16, 0}, 96000, DSERR_INVALIDPARAM},
        {{3, 1, 96000, 96000, 1, 8, 0}, 96000, DSERR_INVALIDPARAM},
        {{WAVE_FORMAT_PCM, 1, 96000, 96000, 1, 8, 0}, 0, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX format = c.format;
        DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, c.bytes, 0, &format};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&d, &b, nullptr), c.result);
        if (b) buffers.push_back(b);
    }
    DSBUFFERDESC noFormat{sizeof(DSBUFFERDESC), 0, 100, 0, nullptr};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(&noFormat, &b, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(SoftDirectSoundTest, NewBufferIsSilentStoppedAndKeepsItsDeviceAlive) {
    IDirectSoundBuffer* b = createBuffer(sawWaveform());
    buffers.clear();  // released by hand below
    // A value GetStatus would not give here, so the 0 below proves that it wrote the result.
    DWORD status = 99;
    ASSERT_EQ(b->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);

    EXPECT_EQ(device->Release(), 1u);  // the buffer still holds it
    // The test has given up its reference, so the pointer must not be released a second time.
    device = nullptr;
    EXPECT_EQ(b->SetVolume(-100), DS_OK);
    calls.clear();
    EXPECT_EQ(b->Release(), 0u);
    EXPECT_EQ(calls.entries(), std::vector<std::string>{"IDirectSoundBuffer::Release 0"});
    // The channel goes away with the last reference to its buffer.
    EXPECT_EQ(system.channel(0), nullptr);
}

}  // namespace
}  // namespace sound_test
