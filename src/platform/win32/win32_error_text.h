// The system's words for a Win32 error code, in plain C++ types: the callers
// need not include the system's headers to use it.
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

// FormatMessage's text without the line break it ends with; "error <code>"
// when the system has no text for the code.
std::string errorText(uint32_t code);

}  // namespace win32
