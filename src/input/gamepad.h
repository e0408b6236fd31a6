// Gamepads in the input module's terms: the buttons and stick axes the
// window system reports (platform/gamepad_codes.h), their names in the config
// file, and how far the stick must move before it counts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/gamepad_codes.h"

namespace input {

using GamepadButton = platform::GamepadButton;
using StickAxis = platform::StickAxis;
constexpr int kGamepadButtonCount = platform::kGamepadButtonCount;

// Stick positions run from -32768 to 32767; within this distance of the
// centre an axis counts as centred (about a quarter of the way out).
constexpr int kDefaultDeadZone = 8000;

std::string_view gamepadButtonName(GamepadButton button);
// In words, as the menu shows it: "D-pad up", "Left shoulder".
std::string_view gamepadButtonLabel(GamepadButton button);
std::optional<GamepadButton> gamepadButtonByName(std::string_view name);

}  // namespace input
