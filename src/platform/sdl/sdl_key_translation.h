// Turns SDL keyboard events into the key messages a Windows window procedure
// expects: WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is held
// without Ctrl, and for F10) with Windows virtual-key codes.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/window_system.h"

namespace platform {

// The SDL code and its tests name the constants the shared interfaces do not
// use as win32::, from when they were the SDL code's own.
namespace win32 = ::platform;

// The virtual key of an SDL key, 0 for keys that have none. Letters follow the
// keyboard layout; the main keyboard's digit row always gives '0'..'9'; the
// keypad gives its own codes (the navigation keys while Num Lock is off), never
// the digits.
WPARAM virtualKeyFor(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers);

struct KeyMessage {
    UINT message;
    WPARAM virtualKey;
    LPARAM lParam;
};

// The message for an SDL_KEYDOWN / SDL_KEYUP event; nothing for keys without
// a virtual key. A held key's repeats become repeated key-down messages.
std::optional<KeyMessage> translateKeyEvent(const SDL_KeyboardEvent& event);

}  // namespace platform
