// What a gamepad message's code names (platform/gamepad_messages.h): the
// buttons of a standard pad, in the layout of the common console pad (A at the
// bottom of the four face buttons), and its left stick's two axes. A window
// system reports its pads in these terms; the input module binds them.
#pragma once

namespace platform {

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

}  // namespace platform
