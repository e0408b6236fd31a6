// The settings the player changes while playing and keeps from run to run:
// each has here its one name in the config file, its one default, and the
// one way its value is read and written, for the command line, the config
// file and the keys alike.
//
//   [sound]
//   volume = 70      ; 0 to 100, in percent
//   mute = false     ; true or false
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Where a setting lives in the config file.
struct SettingName {
    const char* section;
    const char* key;
};

constexpr SettingName kVolumeSetting{"sound", "volume"};
constexpr SettingName kMuteSetting{"sound", "mute"};

constexpr int kDefaultVolume = 100;
constexpr bool kDefaultMute = false;
constexpr int kVolumeStep = 10;  // what one press of the volume keys changes

struct PlayerSettings {
    int volume = kDefaultVolume;  // percent, 0 to 100
    bool mute = kDefaultMute;

    // The volume the sound is played at: 0 while muted.
    int audibleVolume() const { return mute ? 0 : volume; }
    // One step up or down, kept within 0 to 100.
    void stepVolume(int steps);
};

// The values as the config file writes them, and back; nothing for a value
// that is not one (the reason in *error).
std::string volumeValue(int volume);
std::string muteValue(bool mute);
std::optional<int> parseVolume(std::string_view text, std::string* error);
std::optional<bool> parseMute(std::string_view text, std::string* error);

// Reads the [sound] section of the config file into `settings`; the other
// sections are the input module's. A missing file changes nothing and is no
// error. One message per line left out, "<path>:<line>: why; line ignored".
std::vector<std::string> loadPlayerSettings(const std::string& path, PlayerSettings& settings);

}  // namespace shell
