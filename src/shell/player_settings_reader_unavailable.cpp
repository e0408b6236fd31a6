// The Windows build reads no config file (libinih is a Linux package here):
// the settings keep their defaults; the input module says the file is unread.
#include "shell/player_settings.h"

namespace shell {

std::vector<std::string> loadPlayerSettings(const std::string&, PlayerSettings&) { return {}; }

}  // namespace shell
