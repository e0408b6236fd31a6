// Which keys and gamepad buttons drive which control. A key or button drives
// at most one control; a control may have several keys and buttons, or none.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "input/controls.h"
#include "input/gamepad.h"
#include "platform/win32_types.h"

namespace input {

class InputMap {
public:
    // The bindings a player gets without a config file (see the README).
    static InputMap defaults();

    std::optional<Control> controlForKey(platform::WPARAM key) const;
    std::optional<Control> controlForButton(GamepadButton button) const;
    const std::vector<platform::WPARAM>& keysFor(Control control) const { return keys_[index(control)]; }
    const std::vector<GamepadButton>& buttonsFor(Control control) const { return buttons_[index(control)]; }

    // Gives `control` exactly these keys (buttons); each is taken off the
    // control that had it before.
    void bindKeys(Control control, const std::vector<platform::WPARAM>& keys);
    void bindButtons(Control control, const std::vector<GamepadButton>& buttons);

    int deadZone() const { return deadZone_; }
    void setDeadZone(int deadZone) { deadZone_ = deadZone; }

private:
    static size_t index(Control control) { return static_cast<size_t>(control); }

    std::array<std::vector<platform::WPARAM>, kControlCount> keys_;
    std::array<std::vector<GamepadButton>, kControlCount> buttons_;
    int deadZone_ = kDefaultDeadZone;
};

}  // namespace input
