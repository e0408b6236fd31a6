// Whole frames of the Machine on the headless backend in turbo (no frame wait):
// the CPU slice of a program that keeps rewriting video memory, the register
// snapshot, the voices, the drawing and the copy to the screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/rom_set_fixture.h"
#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/soft/soft_direct_draw.h"
#include "board/board.h"

namespace {

// Increments every byte of video memory, 0x4000..0x47FF, over and over; each
// write passes the video write handler and marks its cell.
const std::vector<uint8_t> kBusyProgram = {
    0x31, 0x00, 0x4C,  // 0000  LD SP,4C00
    0x21, 0x00, 0x40,  // 0003  LD HL,4000
    0x01, 0x00, 0x08,  // 0006  LD BC,0800
    0x34,              // 0009  INC (HL)
    0x23,              // 000A  INC HL
    0x0B,              // 000B  DEC BC
    0x78,              // 000C  LD A,B
    0xB1,              // 000D  OR C
    0x20, 0xF9,        // 000E  JR NZ,0009
    0x18, 0xF1,        // 0010  JR 0003
};

void BM_MachineFrameTurbo(benchmark::State& state) {
    RomSetFixture roms;
    std::vector<uint8_t> program(4096, 0);
    std::copy(kBusyProgram.begin(), kBusyProgram.end(), program.begin());
    roms.write("zentomax.6e", program);
    platform::HeadlessPlatform platform;
    platform.calls().setEnabled(false);  // a long run keeps no call record
    platform.counter().setAutoAdvance(1);
    Machine machine(platform, reinterpret_cast<platform::HWND>(1), roms.path());
    machine.turboOn();
    const uint64_t presentedBefore = platform.screen().presentCount();
    for (auto _ : state) machine.runFrame();
    if (platform.screen().presentCount() - presentedBefore != static_cast<uint64_t>(state.iterations()) || machine.board->memory[0x4000] == 0) {
        state.SkipWithError("the busy program did not run or frames were not presented");
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MachineFrameTurbo)->Unit(benchmark::kMicrosecond);

}  // namespace
