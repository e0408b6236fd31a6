// What is held right now, and by what. A board input counts as pressed while
// any key, gamepad button or stick direction that drives it is held, so
// letting go of one of two keys on the same input keeps it pressed.
#pragma once

#include <cstdint>
#include <set>
#include <tuple>

#include "input/controls.h"
#include "input/gamepad.h"
#include "platform/win32_types.h"

namespace input {

// One thing that can hold a control down.
struct InputSource {
    enum class Kind { Key, PadButton, PadStick, Script } kind;
    int32_t device;  // the gamepad; 0 for the keyboard and the script
    int32_t code;    // key, button or stick direction (a Control)

    auto operator<=>(const InputSource&) const = default;
};

class InputState {
public:
    // Each returns whether `control` is held after the change (by anything).
    bool press(Control control, InputSource source);
    bool release(Control control, InputSource source);
    bool held(Control control) const;

    // One axis of a pad's stick moved: the direction it points to beyond the
    // dead zone is held, the other let go. Without `mayPress` it can only let
    // go. `changed` gets the directions this pad's stick took or let go.
    void moveStick(int32_t device, StickAxis axis, int value, int deadZone, bool mayPress,
                   std::set<Control>* changed);

    // A gamepad went away: what it held is let go. `changed` gets the controls
    // that are no longer held.
    void dropDevice(int32_t device, std::set<Control>* changed);

    // Everything let go (a new recording, or the window lost the keyboard).
    void clear() { holds_.clear(); }

private:
    std::set<std::pair<Control, InputSource>> holds_;
};

}  // namespace input
