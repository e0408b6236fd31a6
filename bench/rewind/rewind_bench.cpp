// Rewind and run-ahead on our game, played through the Emulator by a fixed
// schedule (a coin, a start, steering and firing, then the attract mode):
//   BM_KeepFrame/<codec>   a frame's state kept in the history (save, XOR,
//                          pack); counters: packed bytes per frame (median,
//                          worst), seconds of play kept in 32 MB
//   BM_StepBack/<codec>    one step back (unpack, load, run the frame again)
//   BM_Frame/<n>           a frame with run-ahead of n frames (0: none)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "rewind/rewind_history.h"

namespace {

constexpr int kFrames = 3600;  // a minute

FrameInputs inputsOf(int frame) {
    FrameInputs inputs;
    inputs.button3 = frame >= 10 && frame < 12;
    inputs.button1 = (frame >= 20 && frame < 22) || (frame >= 180 && frame % 40 < 25);
    inputs.right = frame >= 190 && frame % 120 < 50;
    inputs.left = frame >= 190 && frame % 120 >= 70;
    return inputs;
}

std::unique_ptr<Emulator> openGame() {
    std::string error;
    return Emulator::open(KELVORAN_GAME_ROM_DIR, &error);
}

// The states before each frame of the minute, made once.
const std::vector<std::vector<uint8_t>>& playedStates() {
    static const std::vector<std::vector<uint8_t>> states = [] {
        std::vector<std::vector<uint8_t>> out;
        auto emulator = openGame();
        for (int frame = 0; frame < kFrames; ++frame) {
            emulator->setInputs(inputsOf(frame));
            out.push_back(emulator->saveState());
            emulator->runFrame();
        }
        return out;
    }();
    return states;
}

std::unique_ptr<rewinding::FrameCodec> codecNumber(int64_t n) {
#ifdef KELVORAN_HAVE_ZSTD
    if (n == 1) return rewinding::makeZstdCodec();
#endif
    (void)n;
    return rewinding::makeZlibCodec();
}

void BM_KeepFrame(benchmark::State& state) {
    const auto& states = playedStates();
    // The bytes each frame packs to, over the minute, in one history.
    std::vector<size_t> packed;
    {
        rewinding::RewindHistory history(kFrames, size_t{1} << 32, codecNumber(state.range(0)));
        size_t before = history.bytes();
        for (const auto& s : states) {
            history.push(s);
            packed.push_back(history.bytes() - before);
            before = history.bytes();
        }
        state.counters["bytes_minute"] = static_cast<double>(history.bytes());
        state.counters["seconds_in_32MB"] = 60.0 * double(32u << 20) / static_cast<double>(history.bytes());
    }
    state.SetLabel(codecNumber(state.range(0))->name());
    std::vector<size_t> sorted(packed.begin() + 1, packed.end());  // the first is the whole state's growth
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_bytes"] = static_cast<double>(sorted[sorted.size() / 2]);
    state.counters["worst_bytes"] = static_cast<double>(sorted.back());

    // Time: what the program does before each frame, save included.
    auto emulator = openGame();
    rewinding::RewindHistory history(kFrames, size_t{1} << 32, codecNumber(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        std::string reason;
        state.PauseTiming();
        emulator->loadState(states[i].data(), states[i].size(), &reason);
        i = (i + 1) % states.size();
        if (i == 0) history.clear();
        state.ResumeTiming();
        history.push(emulator->saveState());
    }
}
BENCHMARK(BM_KeepFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StepBack(benchmark::State& state) {
    const auto& states = playedStates();
    auto emulator = openGame();
    auto history = std::make_unique<rewinding::RewindHistory>(kFrames, size_t{1} << 32, codecNumber(state.range(0)));
    std::vector<uint8_t> shown;
    for (auto _ : state) {
        if (history->frames() < 2) {
            state.PauseTiming();
            history->clear();
            for (const auto& s : states) history->push(s);
            state.ResumeTiming();
        }
        history->pop(&shown);
        std::string reason;
        emulator->loadState(history->top()->data(), history->top()->size(), &reason);
        emulator->runFrame();
    }
    state.SetLabel(codecNumber(state.range(0))->name());
}
BENCHMARK(BM_StepBack)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state) {
    auto emulator = openGame();
    emulator->setRunAhead(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        emulator->setInputs(inputsOf(frame % kFrames));
        emulator->runFrame();
        ++frame;
    }
}
BENCHMARK(BM_Frame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
