// The C source beside the disassembly in the debugger's view, when the stop
// is on a line of it: the lines around PC's, PC's own lit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "debugger/source_commands.h"

namespace debugger_sdl {

// The lines shown, as the view drew them: what a test reads back. A line
// clicked is told in *clicked.
std::vector<std::string> drawSourceBeside(const SourceCommands& source, const SourceLine& current, int lines,
                                          std::optional<int>* clicked);

}  // namespace debugger_sdl
