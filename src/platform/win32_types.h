// Basic types of the host-platform services the emulator calls: windows and
// messages, DirectDraw-style display and DirectSound-style sound (their
// constants are in platform/win32_constants.h).
// The names follow the platform's own spelling so that the emulator code reads
// like the platform calls it makes. Nothing here includes an OS header.
#pragma once

#include <cstdint>

namespace platform {

using HRESULT = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Opaque handles; their targets belong to a backend.
using HWND = struct WindowObject*;
using HINSTANCE = struct InstanceObject*;

inline bool FAILED(HRESULT result) { return result < 0; }
inline bool SUCCEEDED(HRESULT result) { return result >= 0; }

}  // namespace platform
