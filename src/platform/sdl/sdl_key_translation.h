// Turns SDL keyboard events into the key messages a Windows window procedure
// expects: WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is held
// without Ctrl, and for F10) with Windows virtual-key codes.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/window_system.h"

namespace platform {

// Window messages and virtual keys the shared header does not name; kept in
// their own namespace so they never clash with names added there later.
namespace win32 {
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;

constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_CLEAR = 0x0C;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;  // Alt
constexpr WPARAM VK_PAUSE = 0x13;
constexpr WPARAM VK_CAPITAL = 0x14;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_SNAPSHOT = 0x2C;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_0 = 0x30;  // '0'..'9' follow
constexpr WPARAM VK_A = 0x41;  // 'A'..'Z' follow
constexpr WPARAM VK_LWIN = 0x5B;
constexpr WPARAM VK_RWIN = 0x5C;
constexpr WPARAM VK_APPS = 0x5D;
constexpr WPARAM VK_NUMPAD0 = 0x60;  // NUMPAD0..NUMPAD9 follow
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;
constexpr WPARAM VK_F1 = 0x70;  // F1..F24 follow
constexpr WPARAM VK_F4 = 0x73;
constexpr WPARAM VK_F10 = 0x79;
constexpr WPARAM VK_NUMLOCK = 0x90;
constexpr WPARAM VK_SCROLL = 0x91;
constexpr WPARAM VK_OEM_1 = 0xBA;  // ;:
constexpr WPARAM VK_OEM_PLUS = 0xBB;
constexpr WPARAM VK_OEM_COMMA = 0xBC;
constexpr WPARAM VK_OEM_MINUS = 0xBD;
constexpr WPARAM VK_OEM_PERIOD = 0xBE;
constexpr WPARAM VK_OEM_2 = 0xBF;  // /?
constexpr WPARAM VK_OEM_3 = 0xC0;  // `~
constexpr WPARAM VK_OEM_4 = 0xDB;  // [{
constexpr WPARAM VK_OEM_5 = 0xDC;  // \|
constexpr WPARAM VK_OEM_6 = 0xDD;  // ]}
constexpr WPARAM VK_OEM_7 = 0xDE;  // '"
constexpr WPARAM VK_OEM_102 = 0xE2;  // the extra key beside left Shift

// Bits of a key message's lParam.
constexpr LPARAM kKeyRepeatCountOne = 1;
constexpr LPARAM kKeyExtended = LPARAM{1} << 24;
constexpr LPARAM kKeyAltContext = LPARAM{1} << 29;
constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;
constexpr LPARAM kKeyReleased = LPARAM{1} << 31;
}  // namespace win32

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
