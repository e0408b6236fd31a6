// Gamepads in the input module's terms: the buttons of a standard pad (the
// layout of the common console pad, A at the bottom of the four face buttons),
// the left stick's two axes, and how far the stick must move before it counts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace input {

enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};

constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::DpadRight) + 1;

enum class StickAxis { X, Y };  // the left stick; negative is left and up

// Stick positions run from -32768 to 32767; within this distance of the
// centre an axis counts as centred (about a quarter of the way out).
constexpr int kDefaultDeadZone = 8000;

std::string_view gamepadButtonName(GamepadButton button);
std::optional<GamepadButton> gamepadButtonByName(std::string_view name);

}  // namespace input
