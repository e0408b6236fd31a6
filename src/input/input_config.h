// The player's key and button bindings, read from the config file (its lines
// as ini/ini_lines.h reads them):
//
//   [keys]            one line per control: control = key, key, ...
//   [gamepad]         control = button, button, ...  and  deadzone = 0..32767
//
// A line names its control once; a key or button given in the file belongs to
// that control alone (it is taken off the control it had by default). A bad
// line is reported with its line number and left out; the rest still applies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/input_map.h"

namespace input {

// $XDG_CONFIG_HOME/kelvoran/kelvoran.ini, or ~/.config/kelvoran/kelvoran.ini
// when XDG_CONFIG_HOME is unset, empty or not absolute. Empty when neither it
// nor HOME gives a place.
std::string defaultConfigPath();

// Applies the file at `path` to `map`. A file that does not exist changes
// nothing and is no error. Returns one message per problem, each starting
// with "<name>:<line>: " (the file's name) and saying what was left out.
std::vector<std::string> loadInputConfig(const std::string& path, InputMap& map);

// The same for the file's text; `name` is what the messages call it. The menu
// and quit, left without a key, get one (InputMap::giveEssentialKeysBack),
// and a message says which.
std::vector<std::string> applyInputConfig(std::string_view text, const std::string& name, InputMap& map);

}  // namespace input
