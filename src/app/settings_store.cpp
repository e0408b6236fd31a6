/*
 * Holds the settings in memory and spreads each change: first to the settings, then to the sound
 * or video sink if one is set, then to the config file. The methods that return text all end in
 * keep(), which writes the lines that differ from a copy taken before the change and adds the
 * reason when that fails. A failed write does not undo the change, which then holds for this run
 * only.
 */
#include "app/settings_store.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "shell/config_file_editor.h"
#include "shell/counted.h"

void SettingsStore::set(const shell::PlayerSettings& settings, std::string configPath) {
    settings_ = settings;
    configPath_ = std::move(configPath);
    // setSoundSink() makes the same call, so settings and sink can be given in either order and
    // the sink ends up with the right level.
    if (soundSink_) soundSink_(settings_.audibleVolume());
}

void SettingsStore::setSoundSink(std::function<void(int)> sink, bool soundOffForRun) {
    soundSink_ = std::move(sink);
    soundOffForRun_ = soundOffForRun;
    if (soundSink_) soundSink_(settings_.audibleVolume());
}

void SettingsStore::setVideoSink(std::function<void(const shell::VideoSettings&)> sink, int largestScale) {
    videoSink_ = std::move(sink);
    largestScale_ = largestScale;
}

void SettingsStore::silence(bool silent) const {
    // The settings themselves are left alone and nothing is written, so ending the silence needs
    // no remembered level.
    if (soundSink_) soundSink_(silent ? 0 : settings_.audibleVolume());
}

// A volume key also ends a mute: the player wants to hear the new level.
std::string SettingsStore::stepSound(input::Control control) {
    // Copied before anything changes: soundChanged() finds the lines to write by comparing with
    // it.
    const shell::PlayerSettings before = settings_;
    if (control == input::Control::Mute) {
        settings_.mute = !settings_.mute;
    } else {
        // Whatever is neither Mute nor VolumeUp steps down, so callers must pass sound controls
        // only.
        settings_.stepVolume(control == input::Control::VolumeUp ? 1 : -1);
        settings_.mute = false;
    }
    return soundChanged(before);
}

std::string SettingsStore::setSound(int volume, bool mute) {
    const shell::PlayerSettings before = settings_;
    settings_.volume = volume;
    settings_.mute = mute;
    return soundChanged(before);
}

std::string SettingsStore::soundChanged(const shell::PlayerSettings& before) {
    if (soundSink_) soundSink_(settings_.audibleVolume());
    std::string text = settings_.mute ? "sound muted" : "volume " + std::to_string(settings_.volume) + " %";
    if (soundOffForRun_) text += " (no sound in this run: --mute)";
    // Up to two lines: with the sound muted, VolumeUp changes the level and ends the mute, so both
    // are written. At the end of the range with no mute, nothing differs and the list is empty,
    // but the player still gets the text.
    std::vector<shell::SettingLine> lines;
    if (settings_.volume != before.volume) lines.push_back({shell::kVolumeSetting, shell::volumeValue(settings_.volume)});
    if (settings_.mute != before.mute) lines.push_back({shell::kMuteSetting, shell::muteValue(settings_.mute)});
    return keep(lines, text);
}

std::string SettingsStore::setVideo(const shell::VideoSettings& video) {
    const shell::VideoSettings before = settings_.video;
    settings_.video = video;
    if (videoSink_) videoSink_(video);
    // Only what changed: a --window run keeps the file's own choice.
    const std::vector<shell::SettingLine> was = shell::videoLines(before);
    std::vector<shell::SettingLine> changed;
    for (const shell::SettingLine& line : shell::videoLines(video)) {
        // Lines are paired by key and compared as text, so the order in which videoLines() gives
        // them does not matter; the section is not looked at.
        const auto old = std::find_if(was.begin(), was.end(), [&](const shell::SettingLine& other) {
            return std::string_view(other.name.key) == line.name.key;
        });
        // A key that was not there before counts as changed. Switching only vsync leaves one line
        // to write.
        if (old == was.end() || old->value != line.value) changed.push_back(line);
    }
    const std::string text =
        std::string(video.window ? "window" : "full screen") + ", scale " +
        (video.scale == 0 ? std::string("largest") : std::to_string(video.scale)) + ", frame-rate line " +
        (video.frameRateLine ? "on" : "off") + ", scanlines " + (video.scanlines ? "on" : "off") + ", vsync " +
        (video.vsync ? "on" : "off");
    return keep(changed, text);
}

std::string SettingsStore::setLatency(int runAhead, bool rewind, int rewindSeconds, bool* rewindChanged) {
    // The rewind flag is about the history alone: going from 30 to 60 seconds sets it, even while
    // rewind is off, and a change of run-ahead by itself leaves it false.
    const shell::PlayerSettings before = settings_;
    settings_.runAhead = runAhead;
    settings_.rewind = rewind;
    settings_.rewindSeconds = rewindSeconds;
    *rewindChanged = settings_.rewind != before.rewind || settings_.rewindSeconds != before.rewindSeconds;
    std::vector<shell::SettingLine> changed;
    if (settings_.runAhead != before.runAhead)
        changed.push_back({shell::kRunAheadSetting, std::to_string(settings_.runAhead)});
    if (settings_.rewind != before.rewind) changed.push_back({shell::kRewindSetting, shell::switchValue(settings_.rewind)});
    if (settings_.rewindSeconds != before.rewindSeconds)
        changed.push_back({shell::kRewindSecondsSetting, std::to_string(settings_.rewindSeconds)});
    return keep(changed, "run-ahead " + shell::counted(settings_.runAhead, "frame", "frames") + ", rewind " +
                             (settings_.rewind ? "on, " + std::to_string(settings_.rewindSeconds) + " s"
                                               : std::string("off")));
}

std::string SettingsStore::keep(const std::vector<shell::SettingLine>& lines, std::string text) const {
    std::string error;
    // Starts as true, so with a config file and no lines the text comes back unaltered. Without a
    // config file the note is added even when there was nothing to write.
    bool kept = true;
    if (configPath_.empty()) {
        kept = false;
        error = "no config file: neither XDG_CONFIG_HOME nor HOME is set";
    }
    for (const shell::SettingLine& line : lines) {
        // The first failure stops the rest, so `error` belongs to the line that failed. Lines
        // written before it stay in the file.
        if (!kept) break;
        kept = shell::storeIniValue(configPath_, line.name.section, line.name.key, line.value, &error);
    }
    if (!kept) text += "; not kept for the next run: " + error;
    return text;
}
