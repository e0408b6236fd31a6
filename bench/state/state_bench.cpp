// Saved states on the demo ROM set: the size of a state, and the time to save
// one to bytes, to load one back (with and without voice buffers to write
// again), and to write one to a file the safe way (temporary file, flush to
// disk, rename).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/soft/soft_sound_system.h"
#include "state/machine_state.h"
#include "state/state_file.h"

namespace {

struct DemoMachine {
    DemoMachine() {
        platform.counter().setAutoAdvance(1000);
        machine = std::make_unique<Machine>(platform, reinterpret_cast<platform::HWND>(0x10), KELVORAN_DEMO_ROM_DIR);
    }
    void run(int frames) {
        for (int n = 0; n < frames; ++n) {
            machine->runFrame();
            int16_t samples[800];
            platform.sound().render(samples, 800);
        }
    }
    platform::HeadlessPlatform platform;
    std::unique_ptr<Machine> machine;
};

void BM_SaveToBytes(benchmark::State& state) {
    DemoMachine demo;
    demo.run(100);
    for (auto _ : state) benchmark::DoNotOptimize(saveMachineState(*demo.machine));
    state.counters["state_bytes"] = static_cast<double>(machineStateSize(*demo.machine));
}
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadFromBytes(benchmark::State& state) {
    DemoMachine demo;
    demo.run(100);
    const std::vector<uint8_t> bytes = saveMachineState(*demo.machine);
    std::string reason;
    for (auto _ : state) {
        if (!loadMachineState(*demo.machine, bytes.data(), bytes.size(), &reason)) state.SkipWithError(reason.c_str());
    }
}
BENCHMARK(BM_LoadFromBytes)->Unit(benchmark::kMicrosecond);

// Power-on and a moment later hold other waveforms, so every load writes
// voice buffers again and the mixer rebuilds its tables for them.
void BM_LoadRewritingVoiceBuffers(benchmark::State& state) {
    DemoMachine demo;
    const std::vector<uint8_t> powerOn = saveMachineState(*demo.machine);
    demo.run(100);
    const std::vector<uint8_t> later = saveMachineState(*demo.machine);
    std::string reason;
    bool flip = false;
    for (auto _ : state) {
        const std::vector<uint8_t>& bytes = flip ? powerOn : later;
        flip = !flip;
        if (!loadMachineState(*demo.machine, bytes.data(), bytes.size(), &reason)) state.SkipWithError(reason.c_str());
    }
}
BENCHMARK(BM_LoadRewritingVoiceBuffers)->Unit(benchmark::kMicrosecond);

void BM_SaveToFile(benchmark::State& state) {
    DemoMachine demo;
    demo.run(100);
    const std::string path = (std::filesystem::temp_directory_path() / "kelvoran_state_bench.state").string();
    std::string error;
    for (auto _ : state) {
        if (!state::writeFileAtomically(path, saveMachineState(*demo.machine), &error))
            state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMicrosecond);

}  // namespace
