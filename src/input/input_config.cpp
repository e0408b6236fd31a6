/*
 * Turns config text into bindings on an InputMap and a list of messages. ConfigReader takes the
 * lines from ini::splitLines in order, checks each setting against what earlier lines claimed, and
 * changes the map only when the whole line is good. Once every line is in, applyInputConfig has
 * the map give essential keys back and reports which ones. loadInputConfig puts the reading of the
 * file in front of this.
 */
#include "input/input_config.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "ini/ini_lines.h"
#include "input/key_names.h"

namespace input {

namespace {

std::string trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = value.find(',', start);
        // Without a further comma the count is npos - start, which substr cuts down to the rest of
        // the text.
        items.push_back(trim(std::string_view(value).substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Just a wholly empty value is cleared. In "a,,b" the empty item stays and is looked up as a
    // name.
    if (items.size() == 1 && items[0].empty()) items.clear();  // "control =" leaves it unbound
    return items;
}

// Applies the file's lines one by one, so every message names its line.
class ConfigReader {
public:
    // The map is held by reference and changed as lines are read, so it must outlive the reader.
    ConfigReader(std::string name, InputMap& map) : name_(std::move(name)), map_(map) {}

    void read(std::string_view text) {
        for (const ini::Line& line : ini::splitLines(text)) {
            // Set before the line is handled, since the handlers take the number for their
            // messages and claims from here.
            line_ = line.number;
            if (line.kind == ini::Line::Kind::Unreadable) report(line_, line.problem);
            else if (line.kind == ini::Line::Kind::Setting) handleLine(line.section, line.name, line.value);
        }
    }

    std::vector<std::string>& messages() { return messages_; }
    void report(int line, const std::string& reason) {
        messages_.push_back(name_ + ":" + std::to_string(line) + ": " + reason + "; line ignored");
    }

private:
    void handleLine(std::string_view sectionText, std::string_view nameText, std::string_view valueText) {
        const std::string section(sectionText);
        const std::string name(nameText);
        const std::string value(valueText);
        const std::vector<std::string> items = splitList(value);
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
        // Tested before controlByName, which has no such name. It is not entered in controlLines_,
        // so a second deadzone line is applied as well.
        if (gamepad && strcasecmp(name.c_str(), "deadzone") == 0) {
            setDeadZone(value);
            return;
        }
        const std::optional<Control> control = controlByName(name);
        if (!control) {
            report(line_, "unknown control '" + name +
                              "' (controls: up down left right 1 2 3 reset turbo pause save load screenshot quit "
                              "slotdown slotup volumedown volumeup mute menu)");
            return;
        }
        // Built from the table's name, not the one written, so "UP" and "up" count as the same
        // control. The prefix lets a control have one line in each section.
        const std::string where = (keys ? "keys." : "gamepad.") + std::string(controlName(*control));
        if (auto earlier = controlLines_.find(where); earlier != controlLines_.end()) {
            report(line_, "'" + name + "' was already given on line " + std::to_string(earlier->second));
            return;
        }
        if (keys) bindKeys(*control, items);
        else bindButtons(*control, items);
        // Recorded even if the binding was turned down, so a second line for this control is
        // reported in either case.
        controlLines_[where] = line_;
    }

    // Works in two passes: every item is checked before anything is claimed or bound. One unknown
    // or taken key thus leaves the whole line out, and the control keeps the keys it had. An empty
    // list passes the checks and goes to the map as no keys.
    void bindKeys(Control control, const std::vector<std::string>& items) {
        std::vector<platform::WPARAM> keys;
        for (const std::string& item : items) {
            const std::optional<platform::WPARAM> key = keyByName(item);
            if (!key) return report(line_, "unknown key '" + item + "'");
            if (!checkUnclaimed("key '" + item + "'", "k" + std::to_string(*key))) return;
            keys.push_back(*key);
        }
        // Claims are made after the checks, so a key written twice on one line does not clash with
        // itself. The letter keeps keys and buttons apart in the one map: key 38 is "k38", button
        // 0 is "b0".
        for (platform::WPARAM key : keys) claimed_["k" + std::to_string(key)] = {control, line_};
        map_.bindKeys(control, keys);
    }

    // Same two passes as bindKeys, with button names and "b" claims.
    void bindButtons(Control control, const std::vector<std::string>& items) {
        std::vector<GamepadButton> buttons;
        for (const std::string& item : items) {
            const std::optional<GamepadButton> button = gamepadButtonByName(item);
            if (!button) return report(line_, "unknown gamepad button '" + item + "'");
            if (!checkUnclaimed("button '" + item + "'", "b" + std::to_string(static_cast<int>(*button)))) return;
            buttons.push_back(*button);
        }
        for (GamepadButton button : buttons) claimed_["b" + std::to_string(static_cast<int>(button))] = {control, line_};
        map_.bindButtons(control, buttons);
    }

    // A key or button the file has already given to a control cannot go to
    // another one: the first line keeps it.
    bool checkUnclaimed(const std::string& what, const std::string& id) {
        // Holds claims from the file alone, so a key another control has by default passes.
        // handleLine stops a control's second line in a section, so a claim found here belongs to
        // a different control.
        const auto claim = claimed_.find(id);
        if (claim == claimed_.end()) return true;
        report(line_, what + " is already bound to '" + std::string(controlName(claim->second.control)) +
                          "' on line " + std::to_string(claim->second.line));
        return false;
    }

    void setDeadZone(const std::string& valueText) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(valueText.c_str(), &end, 10);
        // strtol gives 0 for empty text with *end at the NUL, hence the separate test. "80x" stops
        // at the 'x', and a number too large for long sets errno, which is why it is cleared
        // beforehand.
        if (valueText.empty() || *end != '\0' || errno != 0 || value < 0 || value > 32767) {
            return report(line_, "deadzone wants a whole number from 0 to 32767, not '" + valueText + "'");
        }
        map_.setDeadZone(static_cast<int>(value));
    }

    struct Claim {
        Control control;
        int line;
    };

    std::string name_;
    InputMap& map_;
    int line_ = 0;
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
    // A relative XDG_CONFIG_HOME is passed over, and HOME is tried instead.
    if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + "/kelvoran/kelvoran.ini";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/.config/kelvoran/kelvoran.ini";
#endif
}

std::vector<std::string> applyInputConfig(std::string_view text, const std::string& name, InputMap& map) {
    ConfigReader reader(name, map);
    reader.read(text);
    std::vector<std::string> messages = std::move(reader.messages());
    // Must follow the whole read, because a later line can still take or give a key. No single
    // line is the cause, so these messages carry no line number.
    for (const EssentialKey& given : map.giveEssentialKeysBack()) {
        std::string why = given.wasDefault ? "its own key" : "the free key";
        messages.push_back(name + ": '" + std::string(controlName(given.control)) + "' was left without a key; " +
                           why + " " + keyName(given.key) + " is bound to it");
    }
    return messages;
}

std::vector<std::string> loadInputConfig(const std::string& path, InputMap& map) {
    std::string error;
    const std::optional<std::string> text = ini::readConfigText(path, &error);
    // Empty text and an empty error together mean there is no file. With an error the map is left
    // untouched and the one message says so.
    if (!text && error.empty()) return {};
    if (!text) return {error + "; the default keys apply"};
    return applyInputConfig(*text, path, map);
}

}  // namespace input
