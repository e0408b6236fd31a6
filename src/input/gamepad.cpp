/*
 * Gives each gamepad button its config name and its label from two tables indexed by the button's
 * value, and finds a button by name, in any case, by walking the first table.
 */
#include "input/gamepad.h"

#include <strings.h>

#include <string>

namespace input {

namespace {

// Both tables must follow the order of platform::GamepadButton. The position is the button's value
// in both directions, so a swapped pair would bind the wrong button without any message.
constexpr const char* kButtonNames[kGamepadButtonCount] = {
    "a",        "b",           "x",          "y",           "back",   "guide",    "start",   "leftstick",
    "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
};

// For people, in the same order.
constexpr const char* kButtonLabels[kGamepadButtonCount] = {
    "A",          "B",          "X",         "Y",          "Back",      "Guide",       "Start",      "Left stick",
    "Right stick", "Left shoulder", "Right shoulder", "D-pad up", "D-pad down", "D-pad left", "D-pad right",
};

}  // namespace

std::string_view gamepadButtonLabel(GamepadButton button) { return kButtonLabels[static_cast<int>(button)]; }

std::string_view gamepadButtonName(GamepadButton button) { return kButtonNames[static_cast<int>(button)]; }

std::optional<GamepadButton> gamepadButtonByName(std::string_view name) {
    const std::string text(name);
    for (int i = 0; i < kGamepadButtonCount; ++i) {
        if (strcasecmp(kButtonNames[i], text.c_str()) == 0) return static_cast<GamepadButton>(i);
    }
    return std::nullopt;
}

}  // namespace input
