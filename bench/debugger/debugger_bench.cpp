// The console debugger's breakpoints and watches by the thousand: adding
// them, then deleting every one and as many ids again that are gone, as a
// script would. Each is a console command, as typed.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "board/board.h"
#include "debugger/debug_console.h"
#include "debugger/debugger.h"
#include "debugger/symbol_table.h"
#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"

namespace {

struct DemoConsole {
    DemoConsole() {
        platform.counter().setAutoAdvance(1000);
        machine = std::make_unique<Machine>(platform, reinterpret_cast<platform::HWND>(0x10), KELVORAN_DEMO_ROM_DIR);
        debugger = std::make_unique<Debugger>(*machine->cpuDriver, machine->board->memory, &symbols);
        console = std::make_unique<DebugConsole>(*debugger, *machine, symbols, input, output);
    }
    platform::HeadlessPlatform platform;
    std::unique_ptr<Machine> machine;
    SymbolTable symbols;
    std::istringstream input;
    std::ostringstream output;
    std::unique_ptr<Debugger> debugger;
    std::unique_ptr<DebugConsole> console;
};

// range(0): how many; range(1): 1 for watches over a 4 KB range, 0 for breakpoints.
void BM_AddThenDeleteTwiceOver(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool watches = state.range(1) != 0;
    DemoConsole demo;
    for (auto _ : state) {
        int firstId = 0;
        for (int i = 0; i < count; ++i) {
            demo.output.str("");
            demo.console->execute(watches ? "watch w 4000-4FFF" : "break " + std::to_string(0x100 + i));
            if (i == 0) {
                // "watch 12" / "breakpoint 12 at ...": the first id of this round
                std::istringstream answer(demo.output.str());
                std::string word;
                answer >> word >> firstId;
            }
        }
        // Every one, then the same ids again (already gone).
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < count; ++i) demo.console->execute("delete " + std::to_string(firstId + i));
        demo.output.str("");
    }
    state.counters["commands"] = benchmark::Counter(3.0 * count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AddThenDeleteTwiceOver)
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Args({50000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
