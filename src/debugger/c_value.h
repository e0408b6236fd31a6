// A C variable's bytes shown as its type says, the way a C programmer reads
// them: integers in decimal (with the hexadecimal beside a char's), pointers
// as addresses, arrays of integers element by element, anything else (a
// struct, a float) as its bytes in memory order.
#pragma once

#include <cstdint>
#include <string>

#include "debugger/source_map.h"

// Little-endian, as the Z80 keeps them; `memory` is the whole address space.
std::string cValueText(const SourceGlobal& variable, const uint8_t* memory);
