// The menu's rebinding of one control to the key or gamepad button pressed
// next. A key or button of the menu or of quit is only taken when pressed a
// second time in a row, after a warning: a stray press must not leave the
// menu out of the keyboard's reach.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/input_map.h"
#include "shell/player_settings.h"

class KeyRebinding {
public:
    struct Result {
        bool bound = false;  // false: waiting for the press that confirms
        std::string text;    // what to tell the player
        std::vector<shell::SettingLine> lines;  // what to keep in the config file's [keys] or [gamepad]
    };

    // `key` or `button` pressed for `control`: binds it to the control alone
    // (taking it off the control that had it), unless it needs confirming.
    // An essential control left without a key gets one back (its lines and
    // the text say so).
    Result press(input::InputMap& map, input::Control control, std::optional<platform::WPARAM> key,
                 std::optional<input::GamepadButton> button);
    // The rebinding ended without a bind (Escape).
    void cancel() { pending_.reset(); }

private:
    struct Pending {
        input::Control control;
        bool isKey;
        int code;
        bool operator==(const Pending&) const = default;
    };
    std::optional<Pending> pending_;
};
