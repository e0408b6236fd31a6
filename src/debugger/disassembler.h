// Z80 disassembly in the assembler's own syntax (z80asm), for the debugger's
// listings and traces. Which instructions exist, and what they cost, is asked
// of the engine's own decoding (cpu/engine_decode.h); bytes the engine does
// not recognise come out as a "db" of the prefix, as the engine stops on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class SymbolTable;

struct DisassembledInstruction {
    uint16_t address = 0;
    uint8_t length = 1;
    uint8_t bytes[4] = {};
    bool recognised = false;
    int32_t cost = 0;    // cycles charged at least (see EngineDecode)
    std::string text;    // e.g. "call draw_score", "ld (ix+0x05),a"
    // Where a jump, call or restart goes when taken; -1 for other instructions.
    int32_t target = -1;
    bool isCall = false;  // CALL, conditional CALL or RST: "next" steps over it
};

// Reads the byte at an address (the memory image, without side effects).
using ByteReader = std::function<uint8_t(uint16_t address)>;

// With symbols, 16-bit operands and jump targets that name a label show the label.
DisassembledInstruction disassemble(const ByteReader& read, uint16_t address,
                                    const SymbolTable* symbols = nullptr);
DisassembledInstruction disassemble(const uint8_t* memory, uint16_t address,
                                    const SymbolTable* symbols = nullptr);

// One line of a listing, as the console and the on-screen view show it: a
// mark (' ', or '>' for PC), the address, the instruction's bytes, its text.
std::string listingLine(const DisassembledInstruction& instruction, char mark = ' ');
