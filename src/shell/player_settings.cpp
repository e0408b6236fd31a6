#include "shell/player_settings.h"

#include <strings.h>

#include <algorithm>
#include <charconv>

namespace shell {

void PlayerSettings::stepVolume(int steps) { volume = std::clamp(volume + steps * kVolumeStep, 0, 100); }

std::string volumeValue(int volume) { return std::to_string(volume); }

std::string muteValue(bool mute) { return mute ? "true" : "false"; }

std::optional<int> parseVolume(std::string_view text, std::string* error) {
    int value = -1;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || value < 0 || value > 100) {
        *error = "volume wants a whole number from 0 to 100, not '" + std::string(text) + "'";
        return std::nullopt;
    }
    return value;
}

std::optional<bool> parseMute(std::string_view text, std::string* error) { return parseSwitch("mute", text, error); }

std::string switchValue(bool on) { return on ? "true" : "false"; }

std::optional<bool> parseSwitch(std::string_view key, std::string_view text, std::string* error) {
    const std::string value(text);
    for (const char* yes : {"true", "yes", "on", "1"})
        if (strcasecmp(value.c_str(), yes) == 0) return true;
    for (const char* no : {"false", "no", "off", "0"})
        if (strcasecmp(value.c_str(), no) == 0) return false;
    *error = std::string(key) + " wants true or false, not '" + value + "'";
    return std::nullopt;
}

std::optional<int> parseScale(std::string_view text, std::string* error) {
    int value = -1;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > kLargestScale) {
        *error = "scale wants a whole number from 0 to " + std::to_string(kLargestScale) + ", not '" +
                 std::string(text) + "'";
        return std::nullopt;
    }
    return value;
}

std::vector<SettingLine> videoLines(const VideoSettings& video) {
    return {{kWindowSetting, switchValue(video.window)},
            {kScaleSetting, std::to_string(video.scale)},
            {kFrameRateLineSetting, switchValue(video.frameRateLine)},
            {kScanlinesSetting, switchValue(video.scanlines)},
            {kVsyncSetting, switchValue(video.vsync)}};
}

}  // namespace shell
