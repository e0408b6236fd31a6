/*
 * Reads the player's INI file and changes an InputMap line by line, collecting a message for each
 * problem. loadInputConfig checks and opens the file; applyInputConfig hands it to inih, which
 * calls back into ConfigReader twice over: read supplies a line and counts it, handle receives the
 * section, name and value found in it. Both share line_, which names the right line because inih
 * handles one line before it asks for the next. Bindings take effect as they are read, so a later
 * bad line does not undo earlier ones.
 */
#include "input/input_config.h"

#include <ini.h>
#include <sys/stat.h>
#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "input/key_names.h"

namespace input {

namespace {

std::string trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// "a, b" gives "a" and "b". An empty item next to a comma is kept, so "a," gives "a" and an empty
// name for the caller to judge.
std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = value.find(',', start);
        // On the last item comma is npos and the count becomes huge; substr cuts it off at the end
        // of the text.
        items.push_back(trim(std::string_view(value).substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (items.size() == 1 && items[0].empty()) items.clear();  // "control =" leaves it unbound
    return items;
}

// Reads lines for inih from a FILE, counting them so every message can name
// its line, and catching the lines inih would reject without telling which.
class ConfigReader {
public:
    ConfigReader(FILE* file, std::string name, InputMap& map) : file_(file), name_(std::move(name)), map_(map) {}
    ~ConfigReader() { std::free(buffer_); }

    // Stands in for fgets in inih's reader interface: fills out with one line, or returns null at
    // the end. inih passes the ConfigReader back as the stream.
    static char* read(char* out, int size, void* self) { return static_cast<ConfigReader*>(self)->readLine(out, size); }
    static int handle(void* self, const char* section, const char* name, const char* value) {
        static_cast<ConfigReader*>(self)->handleLine(section, name, value);
        return 1;  // problems are reported here; inih goes on either way
    }

    std::vector<std::string>& messages() { return messages_; }
    void report(int line, const std::string& reason) {
        messages_.push_back(name_ + ":" + std::to_string(line) + ": " + reason + "; line ignored");
    }

private:
    char* readLine(char* out, int size) {
        const ssize_t length = getline(&buffer_, &capacity_, file_);
        if (length < 0) return nullptr;
        ++line_;
        std::string_view text(buffer_, static_cast<size_t>(length));
        // The length includes the newline, and the terminating NUL needs a place too: with a size
        // of 200, a line of 199 bytes fits and one of 200 does not.
        if (length >= size) {
            report(line_, "longer than " + std::to_string(size - 1) + " characters");
            // A blank line takes the place of the refused one, so inih makes no call for it and
            // reads on. Returning null would end the whole file here.
            std::strcpy(out, "\n");
            return out;
        }
        // inih would read the line only up to the NUL and take the rest for
        // gone; the whole line is left out instead.
        if (text.find('\0') != std::string_view::npos) {
            report(line_, "holds a NUL byte");
            std::strcpy(out, "\n");
            return out;
        }
        checkShape(text);
        // getline puts a NUL behind the text, and the extra byte copies it along.
        std::memcpy(out, buffer_, static_cast<size_t>(length) + 1);
        return out;
    }

    // inih skips a line it cannot read without a call, so such lines are
    // reported here: anything but blank, comment, [section] or name = value.
    void checkShape(std::string_view raw) {
        std::string text = trim(raw);
        // A UTF-8 byte order mark can stand before the first line's text; left in place, it would
        // hide a leading '[' or ';' from the tests below.
        if (line_ == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text = trim(text.substr(3));
        if (text.empty() || text[0] == ';' || text[0] == '#') return;
        if (text[0] == '[') {
            if (text.find(']') == std::string::npos) report(line_, "a section heading without its ']'");
            return;
        }
        if (text.find_first_of("=:") == std::string::npos) report(line_, "not a 'name = value' line");
    }

    void handleLine(const char* sectionText, const char* nameText, const char* valueText) {
        const std::string section = sectionText;
        const std::string name = nameText;
        const std::vector<std::string> items = splitList(valueText);
        const bool keys = strcasecmp(section.c_str(), "keys") == 0;
        const bool gamepad = strcasecmp(section.c_str(), "gamepad") == 0;
        // The player's settings: the shell's settings reader has them.
        for (const char* settings : {"sound", "rewind", "video"})
            if (strcasecmp(section.c_str(), settings) == 0) return;
        if (!keys && !gamepad) {
            report(line_, section.empty()
                              ? "'" + name + "' is outside a [keys], [gamepad], [sound], [rewind] or [video] section"
                              : "unknown section [" + section + "] (sections: keys, gamepad, sound, rewind, video)");
            return;
        }
        // Tested before the controls because deadzone is a setting and not a control's name. A
        // later deadzone line replaces an earlier one.
        if (gamepad && strcasecmp(name.c_str(), "deadzone") == 0) {
            setDeadZone(valueText);
            return;
        }
        const std::optional<Control> control = controlByName(name);
        if (!control) {
            report(line_, "unknown control '" + name +
                              "' (controls: up down left right 1 2 3 reset turbo pause save load screenshot quit "
                              "slotdown slotup volumedown volumeup mute menu)");
            return;
        }
        // Built from the table's own spelling, so "UP" and "up" under [keys] both become
        // "keys.up". The section is part of it, which lets a control have one line for keys and
        // another for buttons.
        const std::string where = (keys ? "keys." : "gamepad.") + std::string(controlName(*control));
        if (auto earlier = controlLines_.find(where); earlier != controlLines_.end()) {
            report(line_, "'" + name + "' was already given on line " + std::to_string(earlier->second));
            return;
        }
        if (keys) bindKeys(*control, items);
        else bindButtons(*control, items);
        controlLines_[where] = line_;
    }

    // Checks the whole list before it changes anything: if the second key is unknown or taken, the
    // first is not bound or claimed either, and the control keeps what it had.
    void bindKeys(Control control, const std::vector<std::string>& items) {
        std::vector<platform::WPARAM> keys;
        for (const std::string& item : items) {
            const std::optional<platform::WPARAM> key = keyByName(item);
            if (!key) return report(line_, "unknown key '" + item + "'");
            if (!checkUnclaimed("key '" + item + "'", "k" + std::to_string(*key))) return;
            keys.push_back(*key);
        }
        // Claims cover only what the file has given out, not the defaults. "up = R" can therefore
        // take R from reset, but a later "reset = R" is refused.
        for (platform::WPARAM key : keys) claimed_["k" + std::to_string(key)] = {control, line_};
        map_.bindKeys(control, keys);
    }

    void bindButtons(Control control, const std::vector<std::string>& items) {
        std::vector<GamepadButton> buttons;
        for (const std::string& item : items) {
            const std::optional<GamepadButton> button = gamepadButtonByName(item);
            if (!button) return report(line_, "unknown gamepad button '" + item + "'");
            if (!checkUnclaimed("button '" + item + "'", "b" + std::to_string(static_cast<int>(*button)))) return;
            buttons.push_back(*button);
        }
        // The letter in front keeps keys and buttons apart in the one map: key 5 is "k5" and
        // button 5 is "b5".
        for (GamepadButton button : buttons) claimed_["b" + std::to_string(static_cast<int>(button))] = {control, line_};
        map_.bindButtons(control, buttons);
    }

    // A key or button the file has already given to a control cannot go to
    // another one: the first line keeps it.
    bool checkUnclaimed(const std::string& what, const std::string& id) {
        const auto claim = claimed_.find(id);
        if (claim == claimed_.end()) return true;
        report(line_, what + " is already bound to '" + std::string(controlName(claim->second.control)) +
                          "' on line " + std::to_string(claim->second.line));
        return false;
    }

    void setDeadZone(const char* valueText) {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old error would
        // otherwise reject a good number.
        errno = 0;
        const long value = std::strtol(valueText, &end, 10);
        // strtol reads an empty value as 0 with end at the NUL, so emptiness needs its own test.
        // The test of *end refuses trailing text, as in "12px".
        if (*valueText == '\0' || *end != '\0' || errno != 0 || value < 0 || value > 32767) {
            return report(line_, "deadzone wants a whole number from 0 to 32767, not '" + std::string(valueText) + "'");
        }
        map_.setDeadZone(static_cast<int>(value));
    }

    // Who holds a key or button and since which line, for the message to a later line that wants
    // it.
    struct Claim {
        Control control;
        int line;
    };

    // Borrowed: the caller opens and closes it, and the map likewise has to outlive the reader.
    FILE* file_;
    std::string name_;
    InputMap& map_;
    // Allocated and enlarged by getline, reused for each line, and released with free in the
    // destructor.
    char* buffer_ = nullptr;
    size_t capacity_ = 0;
    int line_ = 0;
    // Maps section and control, such as "keys.up", to the line that gave it.
    std::map<std::string, int> controlLines_;
    std::map<std::string, Claim> claimed_;
    std::vector<std::string> messages_;
};

}  // namespace

std::string defaultConfigPath() {
#ifdef _WIN32
    // %APPDATA%\kelvoran\kelvoran.ini, where Windows keeps a player's settings.
    const char* appData = std::getenv("APPDATA");
    if (appData == nullptr || appData[0] == '\0') return {};
    return std::string(appData) + "\\kelvoran\\kelvoran.ini";
#else
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + "/kelvoran/kelvoran.ini";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/.config/kelvoran/kelvoran.ini";
#endif
}

std::vector<std::string> applyInputConfig(FILE* file, const std::string& name, InputMap& map) {
    // An indented line is a line of its own, not the continuation of a value.
    ini_allow_multiline = false;
    ConfigReader reader(file, name, map);
    ini_parse_stream(&ConfigReader::read, &reader, &ConfigReader::handle, &reader);
    // getline returns a negative length both at the end of the file and on a failure; only ferror
    // tells them apart. Lines read before the failure stay applied.
    if (std::ferror(file)) reader.messages().push_back(name + ": read error; the rest of the file is left out");
    // messages() returns a reference into reader, so the move spares a copy of the list just
    // before reader is destroyed.
    return std::move(reader.messages());
}

std::vector<std::string> loadInputConfig(const std::string& path, InputMap& map) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return {};
        return {path + ": cannot read it (" + std::strerror(errno) + "); the default keys apply"};
    }
    // A FIFO or a device would block or never end.
    if (!S_ISREG(status.st_mode)) return {path + ": not a regular file; the default keys apply"};
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        // The file can vanish between stat and fopen; that counts as missing too, not as an error.
        if (errno == ENOENT) return {};
        return {path + ": cannot read it (" + std::strerror(errno) + "); the default keys apply"};
    }
    std::vector<std::string> messages = applyInputConfig(file, path, map);
    std::fclose(file);
    return messages;
}

}  // namespace input
