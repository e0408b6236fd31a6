/*
 * Keeps no state: each message is worked out from one event's scancode, keycode and modifiers.
 * translateKeyEvent asks virtualKeyFor for the Windows code, gives up when that is 0, then picks
 * the message and packs the lParam bits. virtualKeyFor tries its tables and ranges in turn and the
 * first match wins, so the layout's letter counts only for keys that no table or number range has
 * claimed.
 */
#include "platform/sdl/sdl_key_translation.h"

namespace platform {

namespace {

// Keypad keys: the code with Num Lock on, and with it off.
struct KeypadKey {
    SDL_Scancode scancode;
    WPARAM numLockOn;
    WPARAM numLockOff;
};

// With Num Lock off these share codes with the navigation keys; only the extended bit, which
// isExtendedKey refuses them, tells keypad 4 from the left arrow.
constexpr KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, win32::VK_NUMPAD0 + 0, win32::VK_INSERT}, {SDL_SCANCODE_KP_1, win32::VK_NUMPAD0 + 1, win32::VK_END},
    {SDL_SCANCODE_KP_2, win32::VK_NUMPAD0 + 2, VK_DOWN},   {SDL_SCANCODE_KP_3, win32::VK_NUMPAD0 + 3, win32::VK_NEXT},
    {SDL_SCANCODE_KP_4, win32::VK_NUMPAD0 + 4, VK_LEFT},   {SDL_SCANCODE_KP_5, win32::VK_NUMPAD0 + 5, win32::VK_CLEAR},
    {SDL_SCANCODE_KP_6, win32::VK_NUMPAD0 + 6, VK_RIGHT},  {SDL_SCANCODE_KP_7, win32::VK_NUMPAD0 + 7, win32::VK_HOME},
    {SDL_SCANCODE_KP_8, win32::VK_NUMPAD0 + 8, VK_UP},     {SDL_SCANCODE_KP_9, win32::VK_NUMPAD0 + 9, win32::VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, win32::VK_DECIMAL, win32::VK_DELETE},
};

// Several scancodes may share one virtual key. Left and right Ctrl or Alt then differ only in the
// extended bit, and the two Shift keys give identical messages.
struct FixedKey {
    SDL_Scancode scancode;
    WPARAM virtualKey;
};

// Keys whose code does not depend on the layout or on Num Lock.
constexpr FixedKey kFixedKeys[] = {
    {SDL_SCANCODE_RETURN, win32::VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, win32::VK_BACK},
    {SDL_SCANCODE_TAB, win32::VK_TAB},
    {SDL_SCANCODE_SPACE, win32::VK_SPACE},
    {SDL_SCANCODE_MINUS, win32::VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, win32::VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, win32::VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, win32::VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, win32::VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, win32::VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, win32::VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, win32::VK_OEM_7},
    {SDL_SCANCODE_GRAVE, win32::VK_OEM_3},
    {SDL_SCANCODE_COMMA, win32::VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, win32::VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, win32::VK_OEM_2},
    {SDL_SCANCODE_NONUSBACKSLASH, win32::VK_OEM_102},
    {SDL_SCANCODE_CAPSLOCK, win32::VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, win32::VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, win32::VK_SCROLL},
    {SDL_SCANCODE_PAUSE, win32::VK_PAUSE},
    {SDL_SCANCODE_INSERT, win32::VK_INSERT},
    {SDL_SCANCODE_HOME, win32::VK_HOME},
    {SDL_SCANCODE_PAGEUP, win32::VK_PRIOR},
    {SDL_SCANCODE_DELETE, win32::VK_DELETE},
    {SDL_SCANCODE_END, win32::VK_END},
    {SDL_SCANCODE_PAGEDOWN, win32::VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, win32::VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, win32::VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, win32::VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, win32::VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, win32::VK_ADD},
    {SDL_SCANCODE_KP_ENTER, win32::VK_RETURN},
    {SDL_SCANCODE_APPLICATION, win32::VK_APPS},
    {SDL_SCANCODE_LCTRL, win32::VK_CONTROL},
    {SDL_SCANCODE_RCTRL, win32::VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, win32::VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, win32::VK_SHIFT},
    {SDL_SCANCODE_LALT, win32::VK_MENU},
    {SDL_SCANCODE_RALT, win32::VK_MENU},
    {SDL_SCANCODE_LGUI, win32::VK_LWIN},
    {SDL_SCANCODE_RGUI, win32::VK_RWIN},
};

// Keys that a PC keyboard sends with the extended prefix.
bool isExtendedKey(SDL_Scancode scancode) {
    // Scancodes are tested rather than virtual keys because Return and keypad Enter both become
    // VK_RETURN, and only the second is extended.
    switch (scancode) {
        case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_LEFT: case SDL_SCANCODE_DOWN: case SDL_SCANCODE_UP:
        case SDL_SCANCODE_INSERT: case SDL_SCANCODE_DELETE: case SDL_SCANCODE_HOME: case SDL_SCANCODE_END:
        case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_PAGEDOWN: case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_KP_DIVIDE: case SDL_SCANCODE_NUMLOCKCLEAR: case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_RALT: case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI: case SDL_SCANCODE_APPLICATION:
        case SDL_SCANCODE_PRINTSCREEN:
            return true;
        default:
            return false;
    }
}

}  // namespace

WPARAM virtualKeyFor(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
    for (const KeypadKey& keypad : kKeypadKeys) {
        if (keypad.scancode == scancode) return (modifiers & KMOD_NUM) ? keypad.numLockOn : keypad.numLockOff;
    }
    for (const FixedKey& fixed : kFixedKeys) {
        if (fixed.scancode == scancode) return fixed.virtualKey;
    }
    // The digit row gives the digits whatever the layout puts on those keys.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return win32::VK_0 + 1 + (scancode - SDL_SCANCODE_1);
    // SDL numbers the digit row 1 to 9 and then 0, so 0 needs its own test; key 5 above gives 0x30
    // + 1 + 4 = 0x35.
    if (scancode == SDL_SCANCODE_0) return win32::VK_0;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return win32::VK_F1 + (scancode - SDL_SCANCODE_F1);
    // SDL's F13 does not follow its F12 directly, hence a second range; F13 gives 0x70 + 12 =
    // 0x7C.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return win32::VK_F1 + 12 + (scancode - SDL_SCANCODE_F13);
    // Letters follow the layout; where it has no Latin letter there, the key's place decides.
    if (key >= SDLK_a && key <= SDLK_z) return win32::VK_A + (key - SDLK_a);
    // Reached when the layout yields no a to z, as on a Cyrillic one: the key in the A position
    // then still gives 0x41.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return win32::VK_A + (scancode - SDL_SCANCODE_A);
    return 0;
}

std::optional<KeyMessage> translateKeyEvent(const SDL_KeyboardEvent& event) {
    const SDL_Scancode scancode = event.keysym.scancode;
    const Uint16 modifiers = event.keysym.mod;
    const WPARAM virtualKey = virtualKeyFor(event.keysym.sym, scancode, modifiers);
    if (virtualKey == 0) return std::nullopt;

    // Whatever is not SDL_KEYDOWN is treated as a release, so the caller should pass only key
    // events.
    const bool down = event.type == SDL_KEYDOWN;
    // The Alt key counts as held in its own messages, even if the event's modifiers no longer
    // include it on release.
    const bool altKey = virtualKey == win32::VK_MENU;
    // Alt without Ctrl (Ctrl+Alt is AltGr) makes a system key, and so does F10.
    const bool altHeld = (modifiers & KMOD_ALT) != 0 || altKey;
    // Ctrl cancels only the Alt case: F10 stays a system key with Ctrl down, and Ctrl+Alt still
    // gets the context bit below.
    const bool system = (altHeld && (modifiers & KMOD_CTRL) == 0) || virtualKey == win32::VK_F10;

    LPARAM lParam = win32::kKeyRepeatCountOne;
    if (isExtendedKey(scancode)) lParam |= win32::kKeyExtended;
    if (altHeld) lParam |= win32::kKeyAltContext;
    // Releasing the right arrow without Alt gives 1 with bits 24, 30 and 31 set, 0xC1000001.
    if (!down) lParam |= win32::kKeyWasDown | win32::kKeyReleased;
    // The repeat count stays one, since each repeat is a message of its own; the was-down bit
    // marks it as a repeat.
    if (down && event.repeat) lParam |= win32::kKeyWasDown;

    UINT message;
    if (down) message = system ? win32::WM_SYSKEYDOWN : WM_KEYDOWN;
    else message = system ? win32::WM_SYSKEYUP : WM_KEYUP;
    return KeyMessage{message, virtualKey, lParam};
}

}  // namespace platform
