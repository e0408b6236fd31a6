// What the driver says when the emulated program stops on an instruction the
// CPU does not recognise. The CPU stays on that instruction, slice after slice,
// until something outside moves it on (an interrupt, the reset key); the user
// is told once, where and what, instead of watching a screen that went still.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct ProgramStop {
    uint16_t address = 0;
    uint8_t bytes[4] = {};  // the unrecognised instruction as it stands in memory
    int length = 0;         // 4 for DD CB d xx and FD CB d xx, otherwise 2
};

// Reads the instruction at `address` from the 64 KB address space (wrapping at
// 0xFFFF). Every unrecognised instruction begins with ED, DD or FD.
ProgramStop programStopAt(const uint8_t* memory, uint16_t address);

// "the program stopped at 0x1234 on an unrecognised instruction: ED 00"
std::string describeProgramStop(const ProgramStop& stop);

// Called once for each stop. Without a listener the description goes to
// stderr on a line of its own.
using ProgramStopListener = std::function<void(const ProgramStop&)>;
void setProgramStopListener(ProgramStopListener listener);
void reportProgramStop(const ProgramStop& stop);
