// The engine's instruction sources compiled once more, into a function that
// decodes an instruction exactly as cpuRun does (the same base and CB label
// tables, the same ED, DD/FD and index-bit switches) but stops at the
// routine's first step, where every routine charges its cost: the cost is the
// answer, and an exit to the unrecognised-instruction label is the refusal.
// Nothing after that first step runs; it is compiled only because it is there.
#include "cpu/engine_decode.h"

#include <cstdint>

#include "cpu/alu.h"
#include "cpu/core_state.h"
#include "cpu/engine_macros.h"
#include "cpu/flag_tables.h"
#include "cpu/page_map.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-label"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-variable"
#endif

using namespace cpu;

#undef CHARGE_BACK
#define CHARGE_BACK(cost, back) return EngineDecode{true, (cost)}
#undef NEXT
#define NEXT() return EngineDecode{}

EngineDecode engineDecode(const uint8_t bytes[4]) {
    static const void* const baseTable[256] = {T256(b)};
    static const void* const cbTable[256] = {T256(c)};

    uint8_t scratch[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    // The routines index the image with 16-bit addresses; only the first four
    // bytes are ever fetched before the first step, the rest is never reached.
    uint8_t* mem = scratch;
    uint8_t a = 0, f = 0;
    uint16_t bc = 0, de = 0, hl = 0, spValue = 0;
    uint16_t& sp = spValue;
    uint16_t pc = 0;
    int32_t rem = 0;
    int32_t failCost = 0;
    uint16_t ea = 0;
    uint8_t op = 0;

    op = mem[pc];
    pc = static_cast<uint16_t>(pc + 1);
    goto *baseTable[op];

#include "cpu/instruction_tables.inc"

budget_fail_4:
budget_fail_2:
budget_fail_1:
halt_exit:
idle_jump_exit:
    return EngineDecode{};
unrecognised_4:
unrecognised_2:
    return EngineDecode{};
}
