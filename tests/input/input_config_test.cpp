// The config file, line by line: what a good line binds, and for each kind of
// bad line the message with its line number, the line left out, and the rest
// of the file still applied.
#include "input/input_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "input/key_names.h"

using namespace input;

namespace {

struct Applied {
    InputMap map = InputMap::defaults();
    std::vector<std::string> messages;
};

Applied apply(const std::string& text) {
    Applied applied;
    applied.messages = applyInputConfig(text, "kelvoran.ini", applied.map);
    return applied;
}

std::vector<platform::WPARAM> keys(std::initializer_list<const char*> names) {
    std::vector<platform::WPARAM> codes;
    for (const char* name : names) codes.push_back(*keyByName(name));
    return codes;
}

// Each case: a line 2 between two good lines, the message it gives (empty
// for a good line), and what the map holds afterwards.
struct LineCase {
    const char* name;
    std::string line;
    std::string message;  // a part of the one message expected, "" for none
};

const LineCase kLineCases[] = {
    {"good", "pause = space, kp5", ""},
    {"good_gamepad_section_case", "[GamePad]\nPAUSE = Guide", ""},
    {"unknown_control", "jump = space", "kelvoran.ini:2: unknown control 'jump'"},
    {"unknown_key", "pause = space, hyperspace", "kelvoran.ini:2: unknown key 'hyperspace'"},
    {"unknown_button", "[gamepad]\npause = z", "kelvoran.ini:3: unknown gamepad button 'z'"},
    {"duplicate_control", "up = w\nup = i", "kelvoran.ini:3: 'up' was already given on line 2"},
    {"key_on_two_controls", "pause = w\nturbo = w", "kelvoran.ini:3: key 'w' is already bound to 'pause' on line 2"},
    {"unknown_section", "[joystick]\nup = w", "kelvoran.ini:3: unknown section [joystick]"},
    {"not_name_value", "pause space", "kelvoran.ini:2: not a 'name = value' line"},
    {"open_section", "[keys", "kelvoran.ini:2: a section heading without its ']'"},
    {"bad_dead_zone", "[gamepad]\ndeadzone = lots", "kelvoran.ini:3: deadzone wants a whole number"},
    {"good_shift", "lastclip = Shift+F9, shift+kp5", ""},
    {"shift_of_an_unknown_key", "pause = shift+hyperspace", "kelvoran.ini:2: unknown key 'shift+hyperspace'"},
    {"shift_of_shift", "pause = shift+shift", "kelvoran.ini:2: unknown key 'shift+shift'"},
    {"shift_alone_with_plus", "pause = shift+", "kelvoran.ini:2: unknown key 'shift+'"},
    {"shift_binding_on_two_controls", "pause = shift+w\nturbo = Shift+W",
     "kelvoran.ini:3: key 'Shift+W' is already bound to 'pause' on line 2"},
    // Read up to the NUL, the line would bind screenshot to f1 alone; the line
    // after it rebinds screenshot, which a bound control would refuse.
    {"nul_byte", std::string("screenshot = f1\0, f2", 21), "kelvoran.ini:2: holds a NUL byte"},
};

class ConfigLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ConfigLineTest, BadLinesAreReportedAndLeftOutTheRestApplies) {
    const LineCase& c = GetParam();
    const Applied applied = apply("[keys]\n" + c.line + "\n[keys]\nscreenshot = f11\n");
    if (c.message.empty()) {
        EXPECT_TRUE(applied.messages.empty()) << applied.messages.front();
    } else {
        ASSERT_EQ(applied.messages.size(), 1u) << (applied.messages.empty() ? "" : applied.messages[1]);
        EXPECT_NE(applied.messages[0].find(c.message), std::string::npos) << applied.messages[0];
        EXPECT_NE(applied.messages[0].find("line ignored"), std::string::npos) << applied.messages[0];
    }
    // The line after a bad one still applies.
    EXPECT_EQ(applied.map.keysFor(Control::Screenshot), keys({"f11"}));
}

INSTANTIATE_TEST_SUITE_P(Lines, ConfigLineTest, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// A bad line changes nothing, even where part of it was good; a good line
// replaces the control's keys and takes its keys off the controls that had
// them by default.
TEST(InputConfigTest, GoodLinesBindBadLinesChangeNothing) {
    const Applied applied = apply(
        "; my keys\n"
        "[keys]\n"
        "up = w, up\n"
        "left = a, hyperspace\n"  // bad: left keeps its arrow
        "reset = u\n"             // U leaves turbo
        "turbo =\n"               // no turbo key at all
        "[gamepad]\n"
        "1 = a\n"                 // A leaves button 2
        "pause = start\n"         // start leaves button 1
        "deadzone = 12000\n"
        "[sound]\n"               // the player's settings: not the input module's to judge
        "volume = 70\n"
        "[keys]\n"
        "mute = q\n"              // the new controls bind like the others
        "slotup = pagedown\n");
    ASSERT_EQ(applied.messages.size(), 1u);
    EXPECT_NE(applied.messages[0].find("kelvoran.ini:4:"), std::string::npos);
    const InputMap& map = applied.map;
    EXPECT_EQ(map.keysFor(Control::Up), keys({"w", "up"}));
    EXPECT_EQ(map.keysFor(Control::Left), keys({"left"}));
    EXPECT_EQ(map.keysFor(Control::Reset), keys({"u"}));
    EXPECT_TRUE(map.keysFor(Control::Turbo).empty());
    EXPECT_EQ(map.controlForKey(*keyByName("u")), Control::Reset);
    EXPECT_EQ(map.buttonsFor(Control::Button1), std::vector<GamepadButton>{GamepadButton::A});
    EXPECT_TRUE(map.buttonsFor(Control::Button2).empty());
    EXPECT_EQ(map.controlForButton(GamepadButton::Start), Control::Pause);
    EXPECT_EQ(map.deadZone(), 12000);
    // Untouched controls keep their defaults.
    EXPECT_EQ(map.keysFor(Control::Screenshot), keys({"f12"}));
    EXPECT_EQ(map.keysFor(Control::SlotDown), keys({"f6"}));
    EXPECT_EQ(map.keysFor(Control::VolumeUp), keys({"equals"}));
    EXPECT_EQ(map.keysFor(Control::Mute), keys({"q"}));
    EXPECT_EQ(map.keysFor(Control::SlotUp), keys({"pagedown"}));
    EXPECT_EQ(map.buttonsFor(Control::Button3), std::vector<GamepadButton>{GamepadButton::Back});
}

// A Shift binding is a key of its own: a file that binds the plain key
// leaves it where it was (F10 and Shift+F10 stay two controls), a key with
// Shift held drives its Shift binding where it has one and its plain one
// otherwise, and the names go back and forth.
TEST(InputConfigTest, ShiftBindingsAreKeysOfTheirOwn) {
    const Applied applied = apply("[keys]\nclip = f10\npause = shift+p\nscreenshot = f12, shift+f12\n");
    ASSERT_TRUE(applied.messages.empty()) << applied.messages.front();
    const InputMap& map = applied.map;
    EXPECT_EQ(map.keysFor(Control::LastClip), keys({"shift+f10"}));
    struct Press {
        const char* key;
        bool shift;
        std::optional<Control> control;
    };
    const Press presses[] = {
        {"f10", false, Control::Clip},       {"f10", true, Control::LastClip}, {"p", true, Control::Pause},
        {"p", false, std::nullopt},          {"up", true, Control::Up},         {"f12", true, Control::Screenshot},
        {"shift", true, std::nullopt},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(std::string(press.shift ? "shift+" : "") + press.key);
        EXPECT_EQ(map.controlForPress(*keyByName(press.key), press.shift), press.control);
    }
    for (const char* name : {"shift+f10", "shift+kp5", "shift+a", "shift+backslash"}) {
        const std::optional<platform::WPARAM> key = keyByName(name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(keyName(*key), name);
    }
    EXPECT_EQ(keyLabel(*keyByName("SHIFT+F10")), "Shift+F10");
    EXPECT_EQ(keyLabel(*keyByName("shift+kp5")), "Shift+Keypad 5");
}

// A long line is a line like any other: the menu's editor writes into it, so
// the reader must read it.
TEST(InputConfigTest, ALongLineIsRead) {
    const Applied applied = apply("[keys]\npause = p" + std::string(300, ' ') + ", t ; " + std::string(300, 'x') +
                                  "\nreset = r\n");
    EXPECT_TRUE(applied.messages.empty()) << applied.messages.front();
    EXPECT_EQ(applied.map.keysFor(Control::Pause), keys({"p", "t"}));
}

// The menu and quit always keep a key: left without one by the file they get
// their own back, or a free one while another control has theirs, and one
// message says so. Other controls may be left without a key.
TEST(InputConfigTest, TheMenuAndQuitAreNeverLeftWithoutAKey) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<platform::WPARAM> menu, quit;
        std::vector<std::string> said;  // a part of each message, in order
    };
    const Case cases[] = {
        {"menu emptied", "[keys]\nmenu =\n", keys({"tab"}), keys({"escape"}),
         {"'menu' was left without a key; its own key tab"}},
        {"both emptied, in a section spelled apart", "[ Keys ]\nmenu =\nquit =\n", keys({"tab"}), keys({"escape"}),
         {"'quit' was left without a key; its own key escape", "'menu' was left without a key; its own key tab"}},
        {"its key taken by another control", "[keys]\nup = tab\n", keys({"f1"}), keys({"escape"}),
         {"'menu' was left without a key; the free key f1"}},
        {"the free keys taken too", "[keys]\nup = tab\nmenu =\nsave = f1, f2\n", keys({"f3"}), keys({"escape"}),
         {"the free key f3"}},
        {"a key of its own choosing stays", "[keys]\nmenu = f2\nquit = q\n", keys({"f2"}), keys({"q"}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Applied applied = apply(c.text);
        EXPECT_EQ(applied.map.keysFor(Control::Menu), c.menu);
        EXPECT_EQ(applied.map.keysFor(Control::Quit), c.quit);
        ASSERT_EQ(applied.messages.size(), c.said.size());
        for (size_t i = 0; i < c.said.size(); ++i)
            EXPECT_NE(applied.messages[i].find(c.said[i]), std::string::npos) << applied.messages[i];
    }
}

TEST(InputConfigTest, AMissingFileIsNoErrorAFolderIsReported) {
    InputMap map = InputMap::defaults();
    EXPECT_TRUE(loadInputConfig("/nonexistent/kelvoran.ini", map).empty());
    const std::vector<std::string> messages = loadInputConfig("/tmp", map);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("not a regular file"), std::string::npos);
}

TEST(InputConfigTest, ThePathFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string restore = saved != nullptr ? saved : "";
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/etc/xdg-test", 1);
    EXPECT_EQ(defaultConfigPath(), "/etc/xdg-test/kelvoran/kelvoran.ini");
    setenv("XDG_CONFIG_HOME", "relative/path", 1);  // not absolute: ignored
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(defaultConfigPath(), "/home/player/.config/kelvoran/kelvoran.ini");
    if (saved != nullptr) setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home.c_str(), 1);
}

}  // namespace
