// Whether a C program's debug records belong to the program in memory. Records
// from another build name functions where the program has other code, which
// would put every stop on the wrong line: such records are refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "debugger/source_map.h"

// Nothing when the records fit: every function lies in the program ROM and
// ends on a return or a jump (sdcc's last instruction of a function), and the
// linker's symbol list beside the records (NAME.noi for NAME.cdb), when there
// is one, puts each function where they do. Else why not, as one sentence.
std::optional<std::string> sourceMismatch(const SourceMap& map, const uint8_t* memory, const std::string& recordsPath);
