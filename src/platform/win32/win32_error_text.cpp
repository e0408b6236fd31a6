/*
 * Asks the system for an error code's message, copies it into a string and trims the end.
 */
#include "platform/win32/win32_error_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace win32 {

std::string errorText(uint32_t code) {
    // The system allocates the message and stores its address here, hence the cast below;
    // LocalFree returns it after the copy.
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length != 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(code);
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason;
}

}  // namespace win32
