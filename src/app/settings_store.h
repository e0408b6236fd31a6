// The player's settings for this run and the config file they are kept in.
// A change applies at once (the volume to the sound output, the video to the
// picture) and is written back into the file, only the lines that changed;
// each change gives the text the player is told, which says when the file
// could not keep it and why.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "input/controls.h"
#include "shell/player_settings.h"

class SettingsStore {
public:
    // The settings as the config file and the command line gave them, and the
    // file a change is written back into (empty: none, a change lasts for this run).
    void set(const shell::PlayerSettings& settings, std::string configPath);
    const shell::PlayerSettings& settings() const { return settings_; }
    const std::string& configPath() const { return configPath_; }

    // What plays the sound: told the volume to play at (0 to 100 %) now and
    // after every change. soundOffForRun: --mute, there is no sound to hear.
    void setSoundSink(std::function<void(int)> sink, bool soundOffForRun);
    // What shows the picture: told the video settings the menu changes.
    // largestScale: the largest whole scale that fits the display.
    void setVideoSink(std::function<void(const shell::VideoSettings&)> sink, int largestScale);
    int largestScale() const { return largestScale_; }
    // Silence while rewinding; the player's level again after.
    void silence(bool silent) const;

    // The volume keys (a step, which also ends a mute) and the mute key.
    std::string stepSound(input::Control control);
    // The menu's sound page.
    std::string setSound(int volume, bool mute);
    std::string setVideo(const shell::VideoSettings& video);
    // Run-ahead and rewind; *rewindChanged when the history must start again.
    std::string setLatency(int runAhead, bool rewind, int rewindSeconds, bool* rewindChanged);

    // Writes `lines` into the config file; `text`, and why not when it could not.
    std::string keep(const std::vector<shell::SettingLine>& lines, std::string text) const;

private:
    std::string soundChanged(const shell::PlayerSettings& before);

    shell::PlayerSettings settings_;
    std::string configPath_;
    std::function<void(int)> soundSink_;
    bool soundOffForRun_ = false;
    std::function<void(const shell::VideoSettings&)> videoSink_;
    int largestScale_ = 1;
};
