/*
 * Checks how SDL key events turn into Win32 virtual keys and key messages, and that the labels
 * shown for those keys agree with SDL's own names. The first tests run tables of hand-written rows
 * through virtualKeyFor and translateKeyEvent, on events built in memory, so they need neither a
 * window nor SDL's event queue. The label test takes its expectations from SDL instead: it walks
 * the scancodes, translates each one with virtualKeyFor and compares the result's label. It alone
 * starts SDL's video subsystem, and stops it again at the end.
 */
#include "platform/sdl/sdl_key_translation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "input/key_names.h"

namespace platform {
namespace {

// Builds the event by hand, with the pressed state derived from the type so that the two agree.
// Fields not set here stay zero.
SDL_KeyboardEvent keyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode key, Uint16 modifiers = KMOD_NONE,
                           Uint8 repeat = 0) {
    SDL_KeyboardEvent event{};
    event.type = type;
    event.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.repeat = repeat;
    event.keysym.scancode = scancode;
    event.keysym.sym = key;
    event.keysym.mod = modifiers;
    return event;
}

// One call of virtualKeyFor and the answer it must give. Both the key and the scancode are passed
// because either can decide: digits go by place, letters by layout first.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode key;
    Uint16 modifiers;
    // Zero stands for a key that has no virtual key.
    WPARAM virtualKey;
};

TEST(SdlKeyTranslation, VirtualKeysOfTheKeyboard) {
    const KeyCase cases[] = {
        {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0x26},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0x25},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0x27},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 0x28},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0x1B},
        {"digit 0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, 0x30},
        {"digit 1", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, 0x31},
        {"digit 2", SDL_SCANCODE_2, SDLK_2, KMOD_NONE, 0x32},
        {"digit 3", SDL_SCANCODE_3, SDLK_3, KMOD_NONE, 0x33},
        {"digit 9", SDL_SCANCODE_9, SDLK_9, KMOD_NONE, 0x39},
        // A layout that puts symbols on the digit row (1 types '&') still gives the digits.
        {"digit 1, symbol layout", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, 0x31},
        {"letter A", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 0x41},
        {"letter R", SDL_SCANCODE_R, SDLK_r, KMOD_NONE, 0x52},
        {"letter U", SDL_SCANCODE_U, SDLK_u, KMOD_NONE, 0x55},
        {"letter Z", SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, 0x5A},
        // Letters follow the layout: the key in Q's place types A on some layouts.
        {"letter by layout", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 0x41},
        // Without a Latin letter on the key, its place decides.
        {"letter by place", SDL_SCANCODE_U, 0x0433, KMOD_NONE, 0x55},
        {"keypad 1, Num Lock", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, 0x61},
        {"keypad 2, Num Lock", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM, 0x62},
        {"keypad 3, Num Lock", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NUM, 0x63},
        {"keypad 0, Num Lock", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, 0x60},
        {"keypad 8, Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, 0x68},
        {"keypad 1, no Num Lock", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, 0x23},
        {"keypad 8, no Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 0x26},
        {"keypad 5, no Num Lock", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, 0x0C},
        {"keypad point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, 0x6E},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, 0x0D},
        {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, 0x6B},
        {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0x0D},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 0x20},
        {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, 0x10},
        {"right control", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE, 0x11},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0x70},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 0x7B},
        {"F13", SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE, 0x7C},
        {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, 0xBD},
        {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, 0x22},
        {"no virtual key", SDL_SCANCODE_MUTE, SDLK_MUTE, KMOD_NONE, 0},
    };
    for (const KeyCase& c : cases) {
        // A mismatch does not stop the loop, so one run reports every wrong row by its name.
        EXPECT_EQ(virtualKeyFor(c.key, c.scancode, c.modifiers), c.virtualKey) << c.name;
    }
}

// The digit row gives 0x30 to 0x39, and the keypad must stay distinct from it with Num Lock on or
// off. Keypad 1, for example, gives 0x61 with Num Lock and 0x23 without.
TEST(SdlKeyTranslation, KeypadNeverGivesTheDigits) {
    // Both arrays are indexed by the digit and must keep the same order. They are written out
    // because SDL numbers keypad 0 after keypad 9, so adding the digit to SDL_SCANCODE_KP_0 would
    // pick wrong keys.
    const SDL_Scancode keypad[] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                   SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                   SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
    const SDL_Keycode keys[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
    for (int digit = 0; digit < 10; ++digit) {
        for (Uint16 modifiers : {Uint16{KMOD_NONE}, Uint16{KMOD_NUM}}) {
            const WPARAM virtualKey = virtualKeyFor(keys[digit], keypad[digit], modifiers);
            // Zero also lies outside the digit range, so without this check a keypad key that
            // translated to nothing would pass the next one.
            EXPECT_NE(virtualKey, 0u) << digit;
            EXPECT_FALSE(virtualKey >= 0x30 && virtualKey <= 0x39) << "keypad " << digit << " gave a digit";
        }
    }
}

// An SDL event and the three parts of the message it must become.
struct MessageCase {
    const char* name;
    SDL_KeyboardEvent event;
    UINT message;
    WPARAM virtualKey;
    // The repeat count, 1 in each row, combined with the flag bits. A release carries both
    // kKeyWasDown and kKeyReleased; an auto-repeated press carries kKeyWasDown alone.
    LPARAM lParam;
};

// Alt turns a key message into its WM_SYS form and sets kKeyAltContext, but the two do not always
// go together. Ctrl held with Alt keeps the plain WM_KEYDOWN while the context bit stays set, and
// F10 alone is a system key without that bit.
TEST(SdlKeyTranslation, KeyEventsBecomeKeyMessages) {
    const MessageCase cases[] = {
        {"press", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_3, SDLK_3), WM_KEYDOWN, 0x33, 1},
        {"release", keyEvent(SDL_KEYUP, SDL_SCANCODE_3, SDLK_3), WM_KEYUP, 0x33, 1 | win32::kKeyWasDown | win32::kKeyReleased},
        {"repeat", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_U, SDLK_u, KMOD_NONE, 1), WM_KEYDOWN, 0x55, 1 | win32::kKeyWasDown},
        {"arrow is extended", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT), WM_KEYDOWN, 0x25, 1 | win32::kKeyExtended},
        {"with Alt", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_3, SDLK_3, KMOD_LALT), win32::WM_SYSKEYDOWN, 0x33, 1 | win32::kKeyAltContext},
        {"released with Alt", keyEvent(SDL_KEYUP, SDL_SCANCODE_3, SDLK_3, KMOD_LALT), win32::WM_SYSKEYUP, 0x33,
         1 | win32::kKeyAltContext | win32::kKeyWasDown | win32::kKeyReleased},
        {"Alt itself", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT), win32::WM_SYSKEYDOWN, 0x12, 1 | win32::kKeyAltContext},
        {"AltGr is Ctrl+Alt", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_3, SDLK_3, KMOD_RALT | KMOD_LCTRL), WM_KEYDOWN, 0x33,
         1 | win32::kKeyAltContext},
        {"F10", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10), win32::WM_SYSKEYDOWN, 0x79, 1},
        {"Alt+F4", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), win32::WM_SYSKEYDOWN, 0x73, 1 | win32::kKeyAltContext},
    };
    for (const MessageCase& c : cases) {
        const std::optional<KeyMessage> message = translateKeyEvent(c.event);
        // This has to stop the test, since the lines below dereference the optional.
        ASSERT_TRUE(message.has_value()) << c.name;
        EXPECT_EQ(message->message, c.message) << c.name;
        EXPECT_EQ(message->virtualKey, c.virtualKey) << c.name;
        EXPECT_EQ(message->lParam, c.lParam) << c.name;
    }
    // Mute has virtual key 0 in the first table, so there is no message to make from it.
    EXPECT_FALSE(translateKeyEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_MUTE, SDLK_MUTE)).has_value());
}

}  // namespace
}  // namespace platform

// The keys page names keys as SDL names them for people: every key of SDL's
// default keymap that reaches the program as a key the config file can name
// gets SDL's own name. Shift, Ctrl and Alt are one key each to the program
// (SDL tells left from right), the keypad's Enter is Return to it, and the
// extra key beside Return on some keyboards is its backslash.
TEST(SdlKeyTranslation, KeyLabelsAreSdlsNamesForTheKeys) {
    // The driver is chosen when the video subsystem starts, so the hint must come first. With the
    // dummy driver the test needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Keys whose label differs from SDL's name for at least one of the keys that share the virtual
    // key. Both Shift keys give 0x10, for example, so neither "Left Shift" nor "Right Shift" would
    // fit.
    const std::map<platform::WPARAM, std::string> ownNames = {{0x10, "Shift"}, {0x11, "Ctrl"}, {0x12, "Alt"}, {0x0D, "Return"}};
    int compared = 0;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const auto scancode = static_cast<SDL_Scancode>(code);
        const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
        // Num Lock is on so that keypad digits keep virtual keys of their own. Without it keypad 1
        // would become 0x23, the End key, whose label cannot match SDL's name for the keypad key.
        const platform::WPARAM virtualKey = platform::virtualKeyFor(key, scancode, KMOD_NUM);
        // The name must survive the round trip through keyName and keyByName, which leaves out
        // keys that the config file could not name.
        if (virtualKey == 0 || !input::keyByName(input::keyName(virtualKey)) || scancode == SDL_SCANCODE_NONUSHASH)
            continue;
        SCOPED_TRACE(SDL_GetScancodeName(scancode));
        const auto own = ownNames.find(virtualKey);
        EXPECT_EQ(input::keyLabel(virtualKey), own != ownNames.end() ? own->second : std::string(SDL_GetKeyName(key)));
        ++compared;
    }
    // Guards against an empty pass: if the filter above skipped nearly everything, the loop would
    // find no mismatch and prove nothing.
    EXPECT_GT(compared, 90) << "SDL's keymap gave too few keys to compare";
    // Balances the SDL_InitSubSystem call above, as SDL counts the starts of each subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
