#include "input/key_names.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <vector>

namespace input {

namespace {

struct KeyName {
    std::string name;
    platform::WPARAM key;
    std::string label;  // as SDL names the key for people; the name's capital when empty
};

// Virtual-key codes: letters and main-keyboard digits are their ASCII
// capitals, the function keys start at 0x70, the keypad's digits at 0x60.
std::vector<KeyName> buildKeyNames() {
    std::vector<KeyName> names = {
        {"up", 0x26, ""},         {"down", 0x28, ""},          {"left", 0x25, ""},         {"right", 0x27, ""},
        {"escape", 0x1B, ""},     {"space", 0x20, ""},         {"enter", 0x0D, "Return"},  {"tab", 0x09, ""},
        {"backspace", 0x08, ""},  {"insert", 0x2D, ""},        {"delete", 0x2E, ""},       {"home", 0x24, ""},
        {"end", 0x23, ""},        {"pageup", 0x21, "PageUp"},  {"pagedown", 0x22, "PageDown"},
        {"shift", 0x10, ""},      {"ctrl", 0x11, ""},          {"alt", 0x12, ""},          {"pause", 0x13, ""},
        {"capslock", 0x14, "CapsLock"}, {"printscreen", 0x2C, "PrintScreen"}, {"scrolllock", 0x91, "ScrollLock"},
        {"numlock", 0x90, "Numlock"},
        {"semicolon", 0xBA, ";"}, {"equals", 0xBB, "="},       {"comma", 0xBC, ","},       {"minus", 0xBD, "-"},
        {"period", 0xBE, "."},    {"slash", 0xBF, "/"},        {"backquote", 0xC0, "`"},   {"leftbracket", 0xDB, "["},
        {"backslash", 0xDC, "\\"}, {"rightbracket", 0xDD, "]"}, {"quote", 0xDE, "'"},
        {"kpmultiply", 0x6A, "Keypad *"}, {"kpplus", 0x6B, "Keypad +"}, {"kpminus", 0x6D, "Keypad -"},
        {"kpperiod", 0x6E, "Keypad ."},   {"kpdivide", 0x6F, "Keypad /"},
    };
    for (char c = 'a'; c <= 'z'; ++c)
        names.push_back({std::string(1, c), static_cast<platform::WPARAM>(c - 'a' + 'A'), {}});
    for (char c = '0'; c <= '9'; ++c) names.push_back({std::string(1, c), static_cast<platform::WPARAM>(c), {}});
    for (int n = 0; n <= 9; ++n)
        names.push_back({"kp" + std::to_string(n), static_cast<platform::WPARAM>(0x60 + n), "Keypad " + std::to_string(n)});
    for (int n = 1; n <= 24; ++n) names.push_back({"f" + std::to_string(n), static_cast<platform::WPARAM>(0x70 + n - 1), {}});
    for (KeyName& entry : names) {
        if (!entry.label.empty()) continue;
        entry.label = entry.name;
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
    const std::string text(name);
    for (const KeyName& entry : keyNames()) {
        if (strcasecmp(entry.name.c_str(), text.c_str()) == 0) return entry.key;
    }
    return std::nullopt;
}

std::string keyName(platform::WPARAM key) {
    for (const KeyName& entry : keyNames()) {
        if (entry.key == key) return entry.name;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(key));
    return text;
}

std::string keyLabel(platform::WPARAM key) {
    for (const KeyName& entry : keyNames()) {
        if (entry.key == key) return entry.label;
    }
    char text[24];
    std::snprintf(text, sizeof text, "Key 0x%02X", static_cast<unsigned>(key));
    return text;
}

}  // namespace input
