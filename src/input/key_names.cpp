/*
 * Translates virtual-key codes to and from the names used in config files, and to labels for
 * people. One table, built on first use, serves the three lookups, each a linear scan for the
 * first match. The table holds plain keys only: each function takes the Shift prefix or bit off,
 * calls itself for the rest and puts Shift back. A code without an entry is written in hex, a form
 * keyByName does not read back.
 */
#include "input/key_names.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/win32_constants.h"

namespace input {

namespace {

struct KeyName {
    std::string name;
    platform::WPARAM key;
    std::string label;  // as SDL names the key for people; the name's capital when empty
};

// Letters and main-keyboard digits are their ASCII capitals; the keypad's
// digits and the function keys follow on from their first.
std::vector<KeyName> buildKeyNames() {
    using namespace platform;
    std::vector<KeyName> names = {
        {"up", VK_UP, ""},                    {"down", VK_DOWN, ""},
        {"left", VK_LEFT, ""},                {"right", VK_RIGHT, ""},
        {"escape", VK_ESCAPE, ""},            {"space", VK_SPACE, ""},
        {"enter", VK_RETURN, "Return"},       {"tab", VK_TAB, ""},
        {"backspace", VK_BACK, ""},           {"insert", VK_INSERT, ""},
        {"delete", VK_DELETE, ""},            {"home", VK_HOME, ""},
        {"end", VK_END, ""},                  {"pageup", VK_PRIOR, "PageUp"},
        {"pagedown", VK_NEXT, "PageDown"},    {"shift", VK_SHIFT, ""},
        {"ctrl", VK_CONTROL, ""},             {"alt", VK_MENU, ""},
        {"pause", VK_PAUSE, ""},              {"capslock", VK_CAPITAL, "CapsLock"},
        {"printscreen", VK_SNAPSHOT, "PrintScreen"}, {"scrolllock", VK_SCROLL, "ScrollLock"},
        {"numlock", VK_NUMLOCK, "Numlock"},   {"semicolon", VK_OEM_1, ";"},
        {"equals", VK_OEM_PLUS, "="},         {"comma", VK_OEM_COMMA, ","},
        {"minus", VK_OEM_MINUS, "-"},         {"period", VK_OEM_PERIOD, "."},
        {"slash", VK_OEM_2, "/"},             {"backquote", VK_OEM_3, "`"},
        {"leftbracket", VK_OEM_4, "["},       {"backslash", VK_OEM_5, "\\"},
        {"rightbracket", VK_OEM_6, "]"},      {"quote", VK_OEM_7, "'"},
        {"kpmultiply", VK_MULTIPLY, "Keypad *"}, {"kpplus", VK_ADD, "Keypad +"},
        {"kpminus", VK_SUBTRACT, "Keypad -"}, {"kpperiod", VK_DECIMAL, "Keypad ."},
        {"kpdivide", VK_DIVIDE, "Keypad /"},
    };
    // The code is the first letter's plus the distance from it, so 'c' gives VK_A + 2. The empty
    // label is filled in below.
    for (char c = 'a'; c <= 'z'; ++c) names.push_back({std::string(1, c), static_cast<WPARAM>(VK_A + (c - 'a')), {}});
    for (char c = '0'; c <= '9'; ++c) names.push_back({std::string(1, c), static_cast<WPARAM>(VK_0 + (c - '0')), {}});
    for (int n = 0; n <= 9; ++n)
        names.push_back({"kp" + std::to_string(n), static_cast<WPARAM>(VK_NUMPAD0 + n), "Keypad " + std::to_string(n)});
    // Counting starts at 1, hence the minus one: f10 is VK_F1 + 9.
    for (int n = 1; n <= 24; ++n) names.push_back({"f" + std::to_string(n), static_cast<WPARAM>(VK_F1 + n - 1), {}});
    for (KeyName& entry : names) {
        // Only entries without a label get one made from the name: "up" becomes "Up" and "f5"
        // becomes "F5", while "enter" keeps "Return".
        if (!entry.label.empty()) continue;
        entry.label = entry.name;
        // toupper is undefined for negative values other than EOF, so the character goes through
        // unsigned char.
        entry.label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(entry.label[0])));
    }
    return names;
}

const std::vector<KeyName>& keyNames() {
    static const std::vector<KeyName> names = buildKeyNames();
    return names;
}

}  // namespace

std::optional<platform::WPARAM> keyByName(std::string_view name) {
    constexpr std::string_view kShift = "shift+";
    // The length test keeps the comparison inside the view and leaves a bare "shift+" to the
    // table, where it matches nothing.
    if (name.size() > kShift.size() && strncasecmp(name.data(), kShift.data(), kShift.size()) == 0) {
        const std::optional<platform::WPARAM> key = keyByName(name.substr(kShift.size()));
        // Refuses an unknown key, Shift with itself, and a doubled prefix: for "shift+shift+a" the
        // inner call already returns the Shift bit.
        if (!key || *key == platform::VK_SHIFT || (*key & kWithShift) != 0) return std::nullopt;
        return *key | kWithShift;
    }
    // strcasecmp needs a terminated string, which a string_view does not promise.
    const std::string text(name);
    for (const KeyName& entry : keyNames()) {
        if (strcasecmp(entry.name.c_str(), text.c_str()) == 0) return entry.key;
    }
    return std::nullopt;
}

std::string keyName(platform::WPARAM key) {
    if ((key & kWithShift) != 0) return "shift+" + keyName(key & ~kWithShift);
    for (const KeyName& entry : keyNames()) {
        if (entry.key == key) return entry.name;
    }
    // Room for "0x", the eight digits of a 32-bit value and the terminator; code 7 gives "0x07".
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(key));
    return text;
}

std::string keyLabel(platform::WPARAM key) {
    if ((key & kWithShift) != 0) return "Shift+" + keyLabel(key & ~kWithShift);
    for (const KeyName& entry : keyNames()) {
        if (entry.key == key) return entry.label;
    }
    char text[24];
    std::snprintf(text, sizeof text, "Key 0x%02X", static_cast<unsigned>(key));
    return text;
}

}  // namespace input
