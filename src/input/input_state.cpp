/*
 * Keeps one set entry for each pair of control and source holding it, so a control is let go only
 * when its last entry is gone. The set sorts by control first, which puts a control's holders side
 * by side and lets one search find whether there are any.
 */
#include "input/input_state.h"

namespace input {

bool InputState::press(Control control, InputSource source) {
    holds_.insert({control, source});
    return true;
}

bool InputState::release(Control control, InputSource source) {
    holds_.erase({control, source});
    return held(control);
}

bool InputState::held(Control control) const {
    // No source sorts before this one, as Key is the first kind, so the search lands on the
    // control's first holder, or past its place when it has none.
    const auto first = holds_.lower_bound({control, InputSource{InputSource::Kind::Key, INT32_MIN, INT32_MIN}});
    return first != holds_.end() && first->first == control;
}

void InputState::moveStick(int32_t device, StickAxis axis, int value, int deadZone, bool mayPress,
                           std::set<Control>* changed) {
    const Control negative = axis == StickAxis::X ? Control::Left : Control::Up;
    const Control positive = axis == StickAxis::X ? Control::Right : Control::Down;
    for (Control direction : {negative, positive}) {
        // Strict on both sides: with a dead zone of 8000, a value of 8000 lets go and 8001
        // presses.
        const bool wanted = direction == negative ? value < -deadZone : value > deadZone;
        const InputSource source{InputSource::Kind::PadStick, device, static_cast<int32_t>(direction)};
        const bool had = holds_.contains({direction, source});
        if (wanted == had || (wanted && !mayPress)) continue;
        if (wanted) holds_.insert({direction, source});
        else holds_.erase({direction, source});
        if (changed != nullptr) changed->insert(direction);
    }
}

void InputState::dropDevice(int32_t device, std::set<Control>* changed) {
    for (auto it = holds_.begin(); it != holds_.end();) {
        const InputSource& source = it->second;
        // The kind is checked too, since keys carry device 0, which could equal a pad's number.
        const bool pad = source.kind == InputSource::Kind::PadButton || source.kind == InputSource::Kind::PadStick;
        if (pad && source.device == device) {
            if (changed != nullptr) changed->insert(it->first);
            it = holds_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace input
