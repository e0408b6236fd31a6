// What the execution engine makes of an instruction's opcode bytes: whether it
// recognises them, and the cost it charges first. The answer comes from the
// engine's own instruction routines (see cpu/engine_decode.cpp), so a
// disassembler built on it can never accept an instruction the engine refuses
// or the other way round.
#pragma once

#include <cstdint>

struct EngineDecode {
    bool recognised = false;
    int32_t cost = 0;  // the cycles charged before the routine runs (a taken branch or a repeat adds more)
};

// `bytes` holds the instruction's first four bytes (prefixes, displacement
// and opcode; operands after them do not matter).
EngineDecode engineDecode(const uint8_t bytes[4]);
