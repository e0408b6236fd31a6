// Stepping by C line: the test the debugger asks before every instruction
// (Debugger::resumeUntil) while `step line` or `next line` runs.
//
// It stops at the first instruction of a line other than the one it started
// on, or of another function, and back in the caller after the function
// returns. A call it steps over (every call for `next line`; for `step line`,
// calls into code without C lines) and an interrupt run as a whole: nothing
// stops inside until the CPU is back at the return address with the stack
// where it was or above (a function may take its stack arguments off as it
// returns), so a recursive call's own lines do not count.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "debugger/disassembler.h"
#include "debugger/source_map.h"

class LineStepper {
public:
    // `overCalls`: `next line`. `pc` and `sp` are where the CPU stands now.
    LineStepper(const SourceMap& map, const uint8_t* memory, bool overCalls, uint16_t pc);
    bool operator()(uint16_t pc);

private:
    struct Frame {
        uint16_t returnTo;
        uint16_t sp;  // after the return
    };
    bool shouldStop(uint16_t pc, uint16_t sp) const;
    bool fromInterrupt(uint16_t pc, uint16_t sp) const;
    bool steppedInto(uint16_t target) const;

    const SourceMap* map_;
    const uint8_t* memory_;
    bool overCalls_;
    std::optional<SourceLine> startLine_;
    const SourceFunction* startFunction_;
    std::vector<Frame> frames_;
    std::optional<DisassembledInstruction> previous_;
    uint16_t previousSp_ = 0;
};
