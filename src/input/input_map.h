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

// The controls the keyboard must always reach: the menu, the one way to every
// setting, and quit. Taking a key from them asks for a confirmation first,
// and one left without a key gets one back.
constexpr bool isEssential(Control control) { return control == Control::Menu || control == Control::Quit; }

// A key given back to an essential control.
struct EssentialKey {
    Control control;
    platform::WPARAM key;
    bool wasDefault;  // its own default key; otherwise a free one, its default being another control's
};

class InputMap {
public:
    // The bindings a player gets without a config file (see the README).
    static InputMap defaults();

    // The control of exactly this binding (a key, or one with kWithShift).
    std::optional<Control> controlForKey(platform::WPARAM key) const;
    // The control a key going down drives: with Shift held its Shift binding
    // where it has one, otherwise the key's own (Shift+Up still moves up).
    std::optional<Control> controlForPress(platform::WPARAM key, bool shiftHeld) const;
    std::optional<Control> controlForButton(GamepadButton button) const;
    const std::vector<platform::WPARAM>& keysFor(Control control) const { return keys_[index(control)]; }
    const std::vector<GamepadButton>& buttonsFor(Control control) const { return buttons_[index(control)]; }

    // Gives `control` exactly these keys (buttons); each is taken off the
    // control that had it before.
    void bindKeys(Control control, const std::vector<platform::WPARAM>& keys);
    void bindButtons(Control control, const std::vector<GamepadButton>& buttons);

    // Each essential control without a key gets its default key back, or,
    // while another control has that, the first free of F1 to F4, F9 and F11.
    // Returns what was given.
    std::vector<EssentialKey> giveEssentialKeysBack();

    int deadZone() const { return deadZone_; }
    void setDeadZone(int deadZone) { deadZone_ = deadZone; }

private:
    static size_t index(Control control) { return static_cast<size_t>(control); }

    std::array<std::vector<platform::WPARAM>, kControlCount> keys_;
    std::array<std::vector<GamepadButton>, kControlCount> buttons_;
    int deadZone_ = kDefaultDeadZone;
};

}  // namespace input
