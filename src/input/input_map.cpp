/*
 * Builds the default bindings and answers the reverse question, which control a key or button
 * belongs to. Both tables are indexed by control number, so a reverse lookup scans them in that
 * order and the lowest-numbered match wins. Rebinding takes a key off all lists before storing it,
 * which keeps it on one control. That can leave an essential control without a key, so
 * giveEssentialKeysBack is a separate step to run after the bindings are set.
 */
#include "input/input_map.h"

#include <algorithm>

#include "input/key_names.h"
#include "platform/win32_constants.h"

namespace input {

using namespace platform;

// Fills the lists directly instead of through bindKeys, so the keys and buttons here must stay
// distinct. Controls without a line, such as Pause among the buttons, keep an empty list.
InputMap InputMap::defaults() {
    InputMap map;
    map.keys_[index(Control::Up)] = {VK_UP};
    map.keys_[index(Control::Left)] = {VK_LEFT};
    map.keys_[index(Control::Right)] = {VK_RIGHT};
    map.keys_[index(Control::Down)] = {VK_DOWN};
    map.keys_[index(Control::Button1)] = {'1'};
    map.keys_[index(Control::Button2)] = {'2'};
    map.keys_[index(Control::Button3)] = {'3'};
    map.keys_[index(Control::Reset)] = {'R'};
    map.keys_[index(Control::Turbo)] = {'U'};
    map.keys_[index(Control::Pause)] = {'P'};
    map.keys_[index(Control::Save)] = {VK_F5};
    map.keys_[index(Control::Load)] = {VK_F8};
    map.keys_[index(Control::Screenshot)] = {VK_F12};
    map.keys_[index(Control::Clip)] = {VK_F10};
    // The Shift bit makes this a different value from plain F10 (0x10079 against 0x79), so Clip
    // and LastClip do not collide.
    map.keys_[index(Control::LastClip)] = {VK_F10 | kWithShift};
    map.keys_[index(Control::Quit)] = {VK_ESCAPE};
    map.keys_[index(Control::SlotDown)] = {VK_F6};
    map.keys_[index(Control::SlotUp)] = {VK_F7};
    map.keys_[index(Control::VolumeDown)] = {VK_OEM_MINUS};
    map.keys_[index(Control::VolumeUp)] = {VK_OEM_PLUS};  // equals (plus unshifted)
    map.keys_[index(Control::Mute)] = {'M'};
    map.keys_[index(Control::Rewind)] = {VK_BACK};
    map.keys_[index(Control::Menu)] = {VK_TAB};
    map.keys_[index(Control::FrameAdvance)] = {VK_OEM_5};  // backslash

    map.buttons_[index(Control::Up)] = {GamepadButton::DpadUp};
    map.buttons_[index(Control::Left)] = {GamepadButton::DpadLeft};
    map.buttons_[index(Control::Right)] = {GamepadButton::DpadRight};
    map.buttons_[index(Control::Down)] = {GamepadButton::DpadDown};
    map.buttons_[index(Control::Button1)] = {GamepadButton::Start};
    map.buttons_[index(Control::Button2)] = {GamepadButton::A};
    map.buttons_[index(Control::Button3)] = {GamepadButton::Back};
    map.buttons_[index(Control::Menu)] = {GamepadButton::Guide};
    return map;
}

std::optional<Control> InputMap::controlForKey(platform::WPARAM key) const {
    for (int c = 0; c < kControlCount; ++c) {
        if (std::find(keys_[c].begin(), keys_[c].end(), key) != keys_[c].end()) return static_cast<Control>(c);
    }
    return std::nullopt;
}

// With the defaults, Shift+F10 finds LastClip at once, while Shift+Up has no binding of its own
// and falls through to Up. Shift's own key skips the first lookup.
std::optional<Control> InputMap::controlForPress(platform::WPARAM key, bool shiftHeld) const {
    if (shiftHeld && key != platform::VK_SHIFT) {
        if (const std::optional<Control> control = controlForKey(key | kWithShift)) return control;
    }
    return controlForKey(key);
}

std::optional<Control> InputMap::controlForButton(GamepadButton button) const {
    for (int c = 0; c < kControlCount; ++c) {
        if (std::find(buttons_[c].begin(), buttons_[c].end(), button) != buttons_[c].end()) return static_cast<Control>(c);
    }
    return std::nullopt;
}

// Codes are compared whole, so binding F10 leaves Shift+F10 where it is. An empty list just
// unbinds the control. Pass a separate list, not the reference keysFor returns, because stored
// lists are erased from before the copy.
void InputMap::bindKeys(Control control, const std::vector<platform::WPARAM>& keys) {
    for (auto& bound : keys_) {
        std::erase_if(bound, [&](platform::WPARAM key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); });
    }
    keys_[index(control)] = keys;
}

void InputMap::bindButtons(Control control, const std::vector<GamepadButton>& buttons) {
    for (auto& bound : buttons_) {
        std::erase_if(bound,
                      [&](GamepadButton button) { return std::find(buttons.begin(), buttons.end(), button) != buttons.end(); });
    }
    buttons_[index(control)] = buttons;
}

std::vector<EssentialKey> InputMap::giveEssentialKeysBack() {
    static const InputMap kDefaults = defaults();
    constexpr platform::WPARAM kSpareKeys[] = {0x70, 0x71, 0x72, 0x73, 0x78, 0x7A};  // F1-F4, F9, F11
    std::vector<EssentialKey> given;
    for (int c = 0; c < kControlCount; ++c) {
        const auto control = static_cast<Control>(c);
        if (!isEssential(control) || !keysFor(control).empty()) continue;
        std::vector<platform::WPARAM> candidates = kDefaults.keysFor(control);
        const size_t ownKeys = candidates.size();
        candidates.insert(candidates.end(), std::begin(kSpareKeys), std::end(kSpareKeys));
        for (size_t i = 0; i < candidates.size(); ++i) {
            // Keys given earlier in this loop count as taken: if other controls hold both Tab and
            // Escape, the first essential control gets F1 and the second F2. With no candidate
            // free, the control stays without a key and is not reported.
            if (controlForKey(candidates[i])) continue;
            keys_[index(control)] = {candidates[i]};
            given.push_back({control, candidates[i], i < ownKeys});
            break;
        }
    }
    return given;
}

}  // namespace input
