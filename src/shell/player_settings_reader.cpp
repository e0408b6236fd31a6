// The [sound], [rewind] and [video] sections, line by line so that every message names its line
// (the input module reads the same file for its sections).
#include <strings.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ini/ini_lines.h"
#include "shell/player_settings.h"

namespace shell {

namespace {

// Writes accepted values straight into the caller's settings, which must outlive the reader, and
// collects a message for each line it rejects. A rejected value leaves its field as it was; when a
// key is repeated, the last accepted value stands.
class SettingsReader {
public:
    SettingsReader(std::string name, PlayerSettings& settings) : name_(std::move(name)), settings_(settings) {}

    // Lines that cannot be read are the input module's to report; here they
    // are only left out.
    void read(std::string_view text) {
        for (const ini::Line& line : ini::splitLines(text)) {
            if (line.kind != ini::Line::Kind::Setting) continue;
            line_ = line.number;
            // strcasecmp needs terminated strings, hence the copies. They last only until
            // handleLine returns, so it must not keep the pointers.
            handleLine(std::string(line.section).c_str(), std::string(line.name).c_str(),
                       std::string(line.value).c_str());
        }
    }

    std::vector<std::string> messages;

private:
    // Section and key are compared without regard to case. An empty error at the end means the
    // line was taken, so each branch that rejects a line has to fill it in; a section that is none
    // of the three returns before that test.
    void handleLine(const char* section, const char* name, const char* value) {
        std::string error;
        if (strcasecmp(section, kVolumeSetting.section) == 0) {
            if (strcasecmp(name, kVolumeSetting.key) == 0) {
                if (auto volume = parseVolume(value, &error)) settings_.volume = *volume;
            } else if (strcasecmp(name, kMuteSetting.key) == 0) {
                if (auto mute = parseMute(value, &error)) settings_.mute = *mute;
            } else {
                error = "unknown setting '" + std::string(name) + "' (in [sound]: volume, mute)";
            }
        } else if (strcasecmp(section, kRewindSetting.section) == 0) {
            if (strcasecmp(name, kRewindSetting.key) == 0) {
                if (auto on = parseSwitch("enabled", value, &error)) settings_.rewind = *on;
            } else if (strcasecmp(name, kRewindSecondsSetting.key) == 0) {
                if (auto seconds = parseWholeNumber(value, "seconds", 1, kMaxRewindSeconds, &error))
                    settings_.rewindSeconds = *seconds;
            } else {
                error = "unknown setting '" + std::string(name) + "' (in [rewind]: enabled, seconds)";
            }
        } else if (strcasecmp(section, kWindowSetting.section) == 0) {
            handleVideoLine(name, value, &error);
        } else {
            return;
        }
        if (!error.empty()) messages.push_back(name_ + ":" + std::to_string(line_) + ": " + error + "; line ignored");
    }

    // The two numbers have ranges of their own and are handled first; the rest are switches.
    // run_ahead is written in [video] but kept in PlayerSettings itself, not in VideoSettings.
    void handleVideoLine(const char* name, const char* value, std::string* error) {
        VideoSettings& video = settings_.video;
        if (strcasecmp(name, kScaleSetting.key) == 0) {
            if (auto scale = parseScale(value, error)) video.scale = *scale;
            return;
        }
        if (strcasecmp(name, kRunAheadSetting.key) == 0) {
            if (auto frames = parseWholeNumber(value, "run_ahead", 0, kMaxRunAhead, error)) settings_.runAhead = *frames;
            return;
        }
        // Each key is paired with the field it sets, so another switch needs a row here and its
        // name in the message below.
        const std::pair<SettingName, bool*> switches[] = {{kWindowSetting, &video.window},
                                                          {kFrameRateLineSetting, &video.frameRateLine},
                                                          {kScanlinesSetting, &video.scanlines},
                                                          {kVsyncSetting, &video.vsync}};
        for (const auto& [setting, field] : switches) {
            if (strcasecmp(name, setting.key) != 0) continue;
            if (auto on = parseSwitch(setting.key, value, error)) *field = *on;
            return;
        }
        *error = "unknown setting '" + std::string(name) +
                 "' (in [video]: window, scale, frame_rate_line, scanlines, vsync, run_ahead)";
    }

    std::string name_;
    PlayerSettings& settings_;
    int line_ = 0;
};

}  // namespace

// An empty path and an unreadable file both give an empty list and leave `settings` untouched, so
// the caller's values serve as the defaults.
std::vector<std::string> loadPlayerSettings(const std::string& path, PlayerSettings& settings) {
    // The input module says why a file it cannot read is not read; the
    // settings keep their defaults without a second message.
    std::string error;
    if (path.empty()) return {};
    const std::optional<std::string> text = ini::readConfigText(path, &error);
    if (!text) return {};
    SettingsReader reader(path, settings);
    reader.read(*text);
    // A member is not moved out by a plain return; without std::move the list would be copied.
    return std::move(reader.messages);
}

}  // namespace shell
