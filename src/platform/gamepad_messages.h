// The messages a window system posts for gamepads, in the application's own
// message range. wParam carries the pad (an id that stays the same while it is
// connected) and what moved; lParam the stick position for axis messages.
#pragma once

#include "platform/gamepad_codes.h"
#include "platform/window_system.h"

namespace platform {

constexpr UINT WM_GAMEPAD_BUTTONDOWN = WM_APP + 1;  // code: a GamepadButton
constexpr UINT WM_GAMEPAD_BUTTONUP = WM_APP + 2;
constexpr UINT WM_GAMEPAD_AXIS = WM_APP + 3;        // code: a StickAxis; lParam -32768..32767
constexpr UINT WM_GAMEPAD_REMOVED = WM_APP + 4;     // code 0: the pad is gone, what it held is let go
constexpr UINT WM_GAMEPAD_ADDED = WM_APP + 5;       // code 0: a pad was plugged in (or was there at the start)

inline WPARAM gamepadParam(int32_t pad, int code) {
    return (static_cast<WPARAM>(static_cast<uint32_t>(pad)) << 8) | static_cast<WPARAM>(code & 0xFF);
}
inline int32_t gamepadOf(WPARAM wParam) { return static_cast<int32_t>(static_cast<uint32_t>(wParam >> 8)); }
inline int gamepadCodeOf(WPARAM wParam) { return static_cast<int>(wParam & 0xFF); }

}  // namespace platform
