/*
 * Turns setting values into config text and back. The parsers for single settings rest on
 * parseWholeNumber and parseSwitch, which on bad text return nothing and fill *error, and on
 * success leave *error untouched. Callers can therefore test either the result or the error text.
 */
#include "shell/player_settings.h"

#include <strings.h>

#include <algorithm>
#include <charconv>

namespace shell {

// The clamp forgets the overshoot: 95 and one step up gives 100, and one step down from there
// gives 90, not 95.
void PlayerSettings::stepVolume(int steps) { volume = std::clamp(volume + steps * kVolumeStep, 0, 100); }

std::string volumeValue(int volume) { return std::to_string(volume); }

std::string muteValue(bool mute) { return mute ? "true" : "false"; }

std::string switchValue(bool on) { return on ? "true" : "false"; }

std::optional<int> parseWholeNumber(std::string_view text, const char* name, int low, int high, std::string* error) {
    int value = low - 1;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not part of the number, so the end check is
    // what refuses "70%". It also takes no leading space or plus sign.
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        *error = std::string(name) + " wants a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not '" + std::string(text) + "'";
        return std::nullopt;
    }
    return value;
}

std::optional<bool> parseSwitch(std::string_view key, std::string_view text, std::string* error) {
    // strcasecmp needs a terminated string, which a string_view does not promise; hence the copy.
    const std::string value(text);
    for (const char* yes : {"true", "yes", "on", "1"})
        if (strcasecmp(value.c_str(), yes) == 0) return true;
    for (const char* no : {"false", "no", "off", "0"})
        if (strcasecmp(value.c_str(), no) == 0) return false;
    *error = std::string(key) + " wants true or false, not '" + value + "'";
    return std::nullopt;
}

std::optional<int> parseVolume(std::string_view text, std::string* error) {
    return parseWholeNumber(text, "volume", 0, 100, error);
}

std::optional<bool> parseMute(std::string_view text, std::string* error) { return parseSwitch("mute", text, error); }

std::optional<int> parseScale(std::string_view text, std::string* error) {
    return parseWholeNumber(text, "scale", 0, kLargestScale, error);
}

// run_ahead shares the section but is no part of VideoSettings, so it is not among these lines.
std::vector<SettingLine> videoLines(const VideoSettings& video) {
    return {{kWindowSetting, switchValue(video.window)},
            {kScaleSetting, std::to_string(video.scale)},
            {kFrameRateLineSetting, switchValue(video.frameRateLine)},
            {kScanlinesSetting, switchValue(video.scanlines)},
            {kVsyncSetting, switchValue(video.vsync)}};
}

}  // namespace shell
