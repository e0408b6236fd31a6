// The settings the player changes while playing and keeps from run to run:
// each has here its one name in the config file, its one default, and the
// one way its value is read and written, for the command line, the config
// file and the keys alike.
//
//   [sound]
//   volume = 70      ; 0 to 100, in percent
//   mute = false     ; true or false
//
//   [rewind]
//   enabled = true   ; keep the last frames for the rewind key
//   seconds = 60     ; 1 to 600: how far back it goes
//
//   [video]
//   run_ahead = 0    ; 0 to 3 frames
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

constexpr SettingName kRewindSetting{"rewind", "enabled"};
constexpr SettingName kRewindSecondsSetting{"rewind", "seconds"};
constexpr SettingName kRunAheadSetting{"video", "run_ahead"};

constexpr int kDefaultVolume = 100;
// On: a minute of our game costs about 0.6 MB and well under 1 % of one
// core, and a player reaches for the key after the mistake, too late to
// switch it on.
constexpr bool kDefaultRewind = true;
constexpr int kDefaultRewindSeconds = 60;
constexpr int kMaxRewindSeconds = 600;
constexpr int kDefaultRunAhead = 0;
constexpr int kMaxRunAhead = 3;
constexpr bool kDefaultMute = false;
constexpr int kVolumeStep = 10;  // what one press of the volume keys changes

struct PlayerSettings {
    int volume = kDefaultVolume;  // percent, 0 to 100
    bool mute = kDefaultMute;
    bool rewind = kDefaultRewind;
    int rewindSeconds = kDefaultRewindSeconds;  // 1 to 600
    int runAhead = kDefaultRunAhead;            // frames, 0 to 3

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
// A whole number from `low` to `high` for the setting `name`.
std::optional<int> parseWholeNumber(std::string_view text, const char* name, int low, int high, std::string* error);
// true or false (yes/no, on/off, 1/0) for the setting `name`.
std::optional<bool> parseSwitch(std::string_view text, const char* name, std::string* error);

// Reads the [sound], [rewind] and [video] sections of the config file into `settings`; the other
// sections are the input module's. A missing file changes nothing and is no
// error. One message per line left out, "<path>:<line>: why; line ignored".
std::vector<std::string> loadPlayerSettings(const std::string& path, PlayerSettings& settings);

}  // namespace shell
