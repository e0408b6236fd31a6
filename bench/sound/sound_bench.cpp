// What the sound costs: mixing a frame of three voices, and rebuilding a
// buffer's band-limited tables after a waveform change.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/soft/soft_direct_sound.h"

using namespace platform;

namespace {

// Creates a one-second, 8-bit mono buffer, fills it through Lock and Unlock, sets its rate and
// starts it; the caller must Release it.
IDirectSoundBuffer* voice(IDirectSound* device, uint32_t rate, int seed) {
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 96000, 96000, 1, 8, 0};
    // SetFrequency below needs DSBCAPS_CTRLFREQUENCY.
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME, 96000, 0, &format};
    IDirectSoundBuffer* b = nullptr;
    device->CreateSoundBuffer(&d, &b, nullptr);
    void* r1;
    void* r2;
    DWORD l1, l2;
    b->Lock(0, 96000, &r1, &l1, &r2, &l2, 0);
    // A sample is a 4-bit level times 0x11, so 15 gives 0xFF and fits a byte. With seed 0, i = 6
    // gives 18 % 16 = 2, stored as 0x22. The 32-sample pattern divides 96000 exactly, so the loop
    // joins without a break.
    for (DWORD i = 0; i < l1; ++i) static_cast<uint8_t*>(r1)[i] = static_cast<uint8_t>(((i % 32) * (seed + 3)) % 16 * 0x11);
    b->Unlock(r1, l1, r2, l2);
    b->SetFrequency(rate);
    // Looping keeps the voice sounding however many frames the benchmark renders.
    b->Play(0, 0, DSBPLAY_LOOPING);
    return b;
}

// One 60 Hz frame at 48 kHz: 800 samples of three looping voices.
void BM_MixFrameOfThreeVoices(benchmark::State& state) {
    SoftSoundSystem system(48000);
    IDirectSound* device = nullptr;
    createSoftDirectSound(system, nullptr, nullptr, &device);
    // The rates are 12288, 27087 and 393216 Hz; at 48 kHz output the last steps about 8.2 source
    // samples per output sample.
    IDirectSoundBuffer* voices[3] = {voice(device, 3 * 0x1000, 0), voice(device, 3 * 0x2345, 1),
                                     voice(device, 3 * 0x20000, 2)};
    std::vector<int16_t> out(800);
    for (auto _ : state) {
        system.render(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    // Counts output samples, so the reported items per second compare directly with 48000 for real
    // time.
    state.SetItemsProcessed(state.iterations() * 800);
    for (IDirectSoundBuffer* b : voices) b->Release();
    device->Release();
}
BENCHMARK(BM_MixFrameOfThreeVoices);

// A waveform change: the 96000-byte copy through Lock/Unlock and the table rebuild.
void BM_WaveformChange(benchmark::State& state) {
    SoftSoundSystem system(48000);
    IDirectSound* device = nullptr;
    createSoftDirectSound(system, nullptr, nullptr, &device);
    IDirectSoundBuffer* b = voice(device, 12288, 0);
    std::vector<uint8_t> image(96000);
    int k = 0;
    for (auto _ : state) {
        // The multiplier changes with k, so successive passes write different waveforms: sample 1
        // is 0x33, then 0x44.
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(((i % 32) * (k + 3)) % 16 * 0x11);
        ++k;
        void* r1;
        void* r2;
        DWORD l1, l2;
        b->Lock(0, 96000, &r1, &l1, &r2, &l2, 0);
        std::copy(image.begin(), image.begin() + l1, static_cast<uint8_t*>(r1));
        b->Unlock(r1, l1, r2, l2);
    }
    b->Release();
    device->Release();
}
BENCHMARK(BM_WaveformChange);

}  // namespace
