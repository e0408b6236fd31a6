// A breakpoint's place by the label that names its address: found again,
// after the program is built anew and its label file read again, as the
// same label and the same distance past it.
#pragma once

#include <cstdint>

#include "debugger/debugger.h"

class SymbolTable;

// Empty when no label names the address (the breakpoint then stays where it
// is). `symbols` must outlive the place; it is read when the place is asked.
BreakpointPlace labelPlace(const SymbolTable& symbols, uint16_t address);
