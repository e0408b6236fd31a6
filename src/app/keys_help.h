// The keys part of --help: every control with the keys it has, and the config
// file that changes them, so the text never drifts from the bindings.
#pragma once

#include <string>

#include "input/input_map.h"

// One line per control ("  save         f5          quick save to the current slot"),
// after a line naming `configPath` (or saying there is none).
std::string keysHelp(const input::InputMap& map, const std::string& configPath);
