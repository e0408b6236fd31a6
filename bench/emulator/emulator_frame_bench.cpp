// One frame through the Emulator, as the web page and the libretro core run
// it: the machine's frame, its sound and the picture handed out. Our game in
// play, a coin in and started, the same keys as the web suite's page run, so
// the figure stands beside the page's own time per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "emulator/emulator.h"

namespace {

void BM_EmulatorFrame(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Emulator> emulator = Emulator::open(KELVORAN_GAME_ROM_DIR, &error);
    if (!emulator) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Coin (button 3) and start (button 1), then play.
    FrameInputs inputs;
    for (int frame = 0; frame < 200; ++frame) {
        inputs.button3 = frame >= 10 && frame < 13;
        inputs.button1 = frame >= 20 && frame < 21;
        emulator->setInputs(inputs);
        emulator->runFrame();
    }
    for (auto _ : state) {
        emulator->runFrame();
        benchmark::DoNotOptimize(emulator->picture()[0]);
    }
}
BENCHMARK(BM_EmulatorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
