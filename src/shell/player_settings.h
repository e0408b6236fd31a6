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
//   window = false          ; true: in a window, false: full screen
//   scale = 0               ; 0 to 16: the picture's whole scale in a window, 0 the largest that fits
//   frame_rate_line = true  ; the frame-rate line under the playfield
//   scanlines = false       ; dark lines between the picture's rows (at scales of 2 and more)
//   vsync = false           ; present in step with the display's refresh
//   run_ahead = 0           ; 0 to 3 frames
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
constexpr SettingName kWindowSetting{"video", "window"};
constexpr SettingName kScaleSetting{"video", "scale"};
constexpr SettingName kFrameRateLineSetting{"video", "frame_rate_line"};
constexpr SettingName kScanlinesSetting{"video", "scanlines"};
constexpr SettingName kVsyncSetting{"video", "vsync"};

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
constexpr int kLargestScale = 16;

// How the picture is shown.
struct VideoSettings {
    bool window = false;  // false: full screen
    int scale = 0;        // whole scale in a window; 0: the largest that fits
    bool frameRateLine = true;
    bool scanlines = false;  // only drawn at scales of 2 and more
    bool vsync = false;

    bool operator==(const VideoSettings&) const = default;
};

struct PlayerSettings {
    int volume = kDefaultVolume;  // percent, 0 to 100
    bool mute = kDefaultMute;
    bool rewind = kDefaultRewind;
    int rewindSeconds = kDefaultRewindSeconds;  // 1 to 600
    int runAhead = kDefaultRunAhead;            // frames, 0 to 3
    VideoSettings video;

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
// true or false (yes/no, on/off, 1/0) for the setting `key`.
std::optional<bool> parseSwitch(std::string_view key, std::string_view text, std::string* error);
std::string switchValue(bool on);  // true and false as the config file writes them
std::optional<int> parseScale(std::string_view text, std::string* error);

// Every setting of the [video] section the menu writes: its key and value.
struct SettingLine {
    SettingName name;
    std::string value;
};
std::vector<SettingLine> videoLines(const VideoSettings& video);

// Reads the [sound], [rewind] and [video] sections of the config file into `settings`; the other
// sections are the input module's. A missing file changes nothing and is no
// error. One message per line left out, "<path>:<line>: why; line ignored".
std::vector<std::string> loadPlayerSettings(const std::string& path, PlayerSettings& settings);

}  // namespace shell
