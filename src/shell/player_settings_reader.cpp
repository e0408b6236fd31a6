// The [sound], [rewind] and [video] sections read with libinih, line by line so that every message
// names its line (the input module reads the same file for its sections).
#include <ini.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "shell/player_settings.h"

namespace shell {

namespace {

// Joins libinih's two callbacks: read hands it one line at a time, handle receives the name and
// value found there, and both get this object through the void pointer. Because a line is handled
// before the next is read, line_ is still the number of the line a message is about. The FILE
// stays the caller's to close.
class SettingsReader {
public:
    SettingsReader(FILE* file, std::string name, PlayerSettings& settings)
        : file_(file), name_(std::move(name)), settings_(settings) {}
    // getline allocates the buffer with malloc, so it goes back with free.
    ~SettingsReader() { std::free(buffer_); }

    static char* read(char* out, int size, void* self) { return static_cast<SettingsReader*>(self)->readLine(out, size); }
    // Returns 1 even for a refused value: to libinih 0 means an error, while here refusals are
    // collected in messages.
    static int handle(void* self, const char* section, const char* name, const char* value) {
        static_cast<SettingsReader*>(self)->handleLine(section, name, value);
        return 1;
    }

    std::vector<std::string> messages;

private:
    // Lines too long or holding a NUL are the input module's to report; here
    // they are only left out.
    char* readLine(char* out, int size) {
        // getline enlarges buffer_ as needed and reuses it for the next line. Left-out lines are
        // counted too, so the numbers match the file.
        const ssize_t length = getline(&buffer_, &capacity_, file_);
        if (length < 0) return nullptr;
        ++line_;
        // The copy needs room for the terminating NUL: with a size of 200, a line of 199
        // characters fits and one of 200 does not. A blank line takes its place, since a null
        // pointer would tell libinih that the file has ended.
        if (length >= size || std::memchr(buffer_, '\0', static_cast<size_t>(length)) != nullptr) {
            std::strcpy(out, "\n");
            return out;
        }
        std::memcpy(out, buffer_, static_cast<size_t>(length) + 1);
        return out;
    }

    void handleLine(const char* section, const char* name, const char* value) {
        // Stays empty unless a parser or an unknown name fills it, so the test at the end reports
        // exactly the refused lines. A refused value leaves the setting as it was.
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
            // kWindowSetting stands for the whole [video] section here; its key is compared in
            // handleVideoLine.
            handleVideoLine(name, value, &error);
        } else {
            return;
        }
        if (!error.empty()) messages.push_back(name_ + ":" + std::to_string(line_) + ": " + error + "; line ignored");
    }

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
        // Ties each true-or-false name to the field it sets, so one loop serves them all. A new
        // switch needs an entry here and its name in the message below.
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

    FILE* file_;
    std::string name_;
    PlayerSettings& settings_;
    char* buffer_ = nullptr;
    size_t capacity_ = 0;
    int line_ = 0;
};

}  // namespace

// Writes into `settings` as the lines are read, so a later line wins over an earlier one. "volume
// = 70" followed by "volume = 200" leaves 70 and gives one message.
std::vector<std::string> loadPlayerSettings(const std::string& path, PlayerSettings& settings) {
    // The input module says why a file it cannot read is not read; the
    // settings keep their defaults without a second message.
    struct stat status {};
    // Only a regular file is opened: opening a named pipe, for one, could block until something
    // writes to it.
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return {};
    // A global switch of libinih. Off, an indented line is read as a setting of its own and not as
    // more of the value above it.
    ini_allow_multiline = false;
    SettingsReader reader(file, path, settings);
    ini_parse_stream(&SettingsReader::read, &reader, &SettingsReader::handle, &reader);
    std::fclose(file);
    // A member of a local object is not moved on return by itself; without std::move the messages
    // would be copied.
    return std::move(reader.messages);
}

}  // namespace shell
