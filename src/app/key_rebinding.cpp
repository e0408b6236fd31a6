/*
 * Turns one press into a new binding, a message and the config lines that changed. A press that
 * would take an essential control's key or button is held in pending_ and changes nothing until
 * the same press comes again. The changed lines are found by comparing the map with a copy taken
 * before the bind, so side effects on other controls are included.
 */
#include "app/key_rebinding.h"

#include "input/key_names.h"

using input::Control;

namespace {

// Called only for the essential holder of a key or button; whatever is not Menu is worded as
// quitting.
std::string whatItDoes(Control control) { return control == Control::Menu ? "opens the menu" : "quits"; }

std::string keyList(const input::InputMap& map, Control control) {
    std::string value;
    for (platform::WPARAM bound : map.keysFor(control)) value += (value.empty() ? "" : ", ") + input::keyName(bound);
    return value;
}

std::string buttonList(const input::InputMap& map, Control control) {
    std::string value;
    for (input::GamepadButton bound : map.buttonsFor(control))
        value += (value.empty() ? "" : ", ") + std::string(input::gamepadButtonName(bound));
    return value;
}

}  // namespace

KeyRebinding::Result KeyRebinding::press(input::InputMap& map, Control control, std::optional<platform::WPARAM> key,
                                         std::optional<input::GamepadButton> button) {
    // The caller must give a key or a button: with neither, the button is dereferenced while
    // empty. If both are given, the key wins.
    const std::optional<Control> holder = key ? map.controlForKey(*key) : map.controlForButton(*button);
    const Pending asked{control, key.has_value(), key ? static_cast<int>(*key) : static_cast<int>(*button)};
    // In words, as the keys page shows them.
    const std::string what = key ? input::keyLabel(*key) : std::string(input::gamepadButtonLabel(*button));
    const std::string controlName(input::controlLabel(control));
    // For example, Menu's key pressed for Save stores {Save, key, code} and returns unbound; the
    // same press again equals pending_ and goes on to bind. A different essential key in between
    // replaces the question, so the first must be asked again.
    if (holder && *holder != control && input::isEssential(*holder) && pending_ != asked) {
        pending_ = asked;
        return {false, what + " " + whatItDoes(*holder) + ". Press it again to move it to " + controlName, {}};
    }
    pending_.reset();

    const input::InputMap before = map;
    if (key) map.bindKeys(control, {*key});
    else map.bindButtons(control, {*button});
    std::string text = controlName + " is now " + (key ? "key " : "button ") + what;
    // Runs after the bind, when an essential control may have just lost its last key, and before
    // the comparison below, so the returned keys get config lines too.
    for (const input::EssentialKey& given : map.giveEssentialKeysBack())
        text += "; " + std::string(input::controlLabel(given.control)) + " is now key " + input::keyLabel(given.key);

    // A key or button taken from another control leaves that control's line
    // in the file too, so the file never gives one key to two controls.
    Result result{true, text, {}};
    for (int c = 0; c < input::kControlCount; ++c) {
        const auto changed = static_cast<Control>(c);
        const char* name = input::controlName(changed).data();
        // A control that lost its last key gets a line with an empty value.
        if (map.keysFor(changed) != before.keysFor(changed))
            result.lines.push_back({{"keys", name}, keyList(map, changed)});
        if (map.buttonsFor(changed) != before.buttonsFor(changed))
            result.lines.push_back({{"gamepad", name}, buttonList(map, changed)});
    }
    return result;
}
