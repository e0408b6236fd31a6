// The Windows build has no INI reader (libinih is a Linux package here): the
// default bindings apply, and a config file named on purpose is reported unread.
#include "input/input_config.h"

namespace input {

std::string defaultConfigPath() { return {}; }

std::vector<std::string> applyInputConfig(FILE*, const std::string& name, InputMap&) {
    return {name + ": config files are read by the Linux build only; the default bindings apply"};
}

std::vector<std::string> loadInputConfig(const std::string& path, InputMap& map) {
    if (path.empty()) return {};
    return applyInputConfig(nullptr, path, map);
}

}  // namespace input
