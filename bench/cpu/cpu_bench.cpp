// Emulated speed of the Z80 core: cpuRun in frame-sized slices of 51200 cycles
// over a mixed workload (bench/cpu/workload.asm), with handler lists of the
// board's size and handlers that do what the board's do.
//
// emulated_MHz is a rate over CPU time (shown as k/s: thousands of MHz).
// Host instructions per emulated cycle, counted inside cpuRun only:
//   valgrind --tool=callgrind --toggle-collect='cpuRun*' build/bench/cpu/cpu_bench --benchmark_filter=Fixed200
// then divide the collected Ir by 200 x cycles_per_slice.
// Cpu/MixedWorkloadNoWriteHandlers runs the same workload with no write
// handler installed: the difference is what the handler calls cost.
// Cpu/PageMapRebuild is the cost of deriving the core's page map from these lists.
//
// Built as cpu_hooked_bench (KELVORAN_BENCH_HOOKED), the same workload runs on
// cpuRunDebugged, the debugger's engine, with hooks that do what an attached
// debugger with no breakpoint or watch does: look the address up in its flags.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/page_map.h"
#ifdef KELVORAN_BENCH_HOOKED
#include "cpu/cpu_debug.h"
#endif

namespace {

constexpr int32_t kSlice = 51200;

uint8_t memory[0x10000];
uint8_t dirty[0x400];
uint32_t interruptLatch = 0;

uint32_t readInput(uint32_t address, const MemReadRange*) { return memory[address & 0x50C0]; }
void writeVideo(uint32_t address, uint32_t value, const MemWriteRange*) {
    memory[address & 0x7FFF] = static_cast<uint8_t>(value);
    memory[address | 0x8000] = static_cast<uint8_t>(value);
    dirty[address & 0x3FF] = 1;
}
void writeLatch(uint32_t, uint32_t, const MemWriteRange*) { interruptLatch = 1; }
void ignoreWrite(uint32_t, uint32_t, const MemWriteRange*) {}

const MemReadRange kReads[] = {
    {0x5000, 0x50FF, &readInput, nullptr},
    {0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr},
};
const MemWriteRange kWrites[] = {
    {0x4000, 0x47FF, &writeVideo, nullptr}, {0x5000, 0x5000, &writeLatch, nullptr},
    {0x5040, 0x5040, &ignoreWrite, nullptr}, {0x5070, 0x50FF, &ignoreWrite, nullptr},
    {0xC000, 0xC7FF, &writeVideo, nullptr}, {0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr},
};
// No write handler: every write is a plain one.
const MemWriteRange kNoWrites[] = {{0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr}};
const PortReadRange kPortReads[] = {{0xFFFF, 0xFFFF, nullptr, nullptr}};
const PortWriteRange kPortWrites[] = {{0xFFFF, 0xFFFF, nullptr, nullptr}};

void startWorkload(const MemWriteRange* writes = kWrites) {
    std::ifstream file(CPU_WORKLOAD_BIN, std::ios::binary);
    std::vector<uint8_t> program{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (program.empty()) {
        std::fprintf(stderr, "cannot read %s\n", CPU_WORKLOAD_BIN);
        std::exit(1);
    }
    std::fill(std::begin(memory), std::end(memory), 0);
    std::copy(program.begin(), program.end(), memory);
    CpuState state{};
    state.memoryBase = memory;
    state.memReadList = kReads;
    state.memWriteList = writes;
    state.portReadList = kPortReads;
    state.portWriteList = kPortWrites;
    cpuSetState(&state);
    cpuReset();
    cpuElapsedCycles(1);
}

#ifdef KELVORAN_BENCH_HOOKED
uint8_t breakAt[0x10000];
uint8_t watched[0x10000];
bool beforeInstruction(uint16_t pc, void*) { return breakAt[pc] != 0; }
void access(CpuAccess, uint16_t address, uint8_t, void*) { benchmark::DoNotOptimize(watched[address]); }
const CpuDebugHooks kHooks{&beforeInstruction, &access, nullptr};
uint32_t runSlice(int32_t budget) {
    cpuSetDebugHooks(&kHooks);
    return cpuRunDebugged(budget);
}
#else
uint32_t runSlice(int32_t budget) { return cpuRun(budget); }
#endif

// One frame's slice per iteration; the frame interrupt is left out because the
// workload never enables interrupts.
void runSlicesWith(benchmark::State& state, const MemWriteRange* writes) {
    startWorkload(writes);
    uint64_t cycles = 0;
    for (auto _ : state) {
        uint32_t result = runSlice(kSlice);
        if (result != kCpuRunFinished) {
            state.SkipWithError("the workload met an unrecognised instruction");
            break;
        }
        cycles += cpuElapsedCycles(1);
    }
    state.counters["emulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
    state.counters["cycles_per_slice"] =
        benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(runSlicesWith, board, kWrites)->Name("Cpu/MixedWorkload")->MinTime(1.0);
// A fixed amount of work (200 slices, 10.24 million cycles) for instruction
// counting under callgrind.
BENCHMARK_CAPTURE(runSlicesWith, fixed, kWrites)->Name("Cpu/MixedWorkloadFixed200Slices")->Iterations(200);
BENCHMARK_CAPTURE(runSlicesWith, plain, kNoWrites)->Name("Cpu/MixedWorkloadNoWriteHandlers")->MinTime(1.0);

// What deriving the page map from the board-sized lists costs: once when a run
// starts after a state was set, and when a handler installs other lists.
void rebuildPageMap(benchmark::State& state) {
    startWorkload();
    for (auto _ : state) {
        cpu::rebuildPageMap();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(rebuildPageMap)->Name("Cpu/PageMapRebuild");

}  // namespace
