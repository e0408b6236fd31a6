// What the menu writes into the config file is what the next start reads:
// generated files (a byte-order mark, odd spacing, long lines, sections in
// any case and given twice, CRLF, comments of every kind) are edited, read
// back by both readers, and must give the edited value with every other
// setting as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <tuple>

#include "input/input_config.h"
#include "input/key_names.h"
#include "shell/config_file_editor.h"
#include "shell/player_settings.h"

namespace fs = std::filesystem;
using input::Control;

namespace {

// What the two loaders make of one file. The key map starts from the defaults, so a control the
// file does not name compares by its default keys.
struct Read {
    input::InputMap map = input::InputMap::defaults();
    shell::PlayerSettings settings;
};

// A fresh Read is filled on every call, so nothing read for one seed can leak into the next or
// from "before" into "after".
Read readBoth(const fs::path& path) {
    Read read;
    input::loadInputConfig(path.string(), read.map);
    shell::loadPlayerSettings(path.string(), read.settings);
    return read;
}

// Copies the settings into a tuple so that one comparison covers them all. A setting missing from
// this list is not compared by the round trip, so a new one has to be added here too.
auto settingsTuple(const shell::PlayerSettings& s) {
    return std::tuple(s.volume, s.mute, s.rewind, s.rewindSeconds, s.runAhead, s.video.window, s.video.scale,
                      s.video.frameRateLine, s.video.scanlines, s.video.vsync);
}

// Every control's keys and buttons and the dead zone, but for `skip`'s keys.
void expectSameMap(const input::InputMap& a, const input::InputMap& b, std::optional<Control> skip) {
    for (int c = 0; c < input::kControlCount; ++c) {
        const auto control = static_cast<Control>(c);
        // An empty skip is unequal to any control, so every control's keys are then compared. A
        // skipped control still has its buttons checked below.
        if (control != skip) {
            EXPECT_EQ(a.keysFor(control), b.keysFor(control)) << input::controlName(control);
        }
        EXPECT_EQ(a.buttonsFor(control), b.buttonsFor(control)) << input::controlName(control);
    }
    EXPECT_EQ(a.deadZone(), b.deadZone());
}

// Makes one random config file from a seed. Every choice is drawn from the one generator, so with
// the same build a failing seed gives the same file again; adding or moving a draw changes what
// all seeds produce.
class ConfigWriter {
public:
    explicit ConfigWriter(unsigned seed) : random_(seed) {}

    std::string file() {
        // Drawn once for the whole file, so line endings are never mixed.
        const std::string newline = chance(3) ? "\r\n" : "\n";
        std::string text = chance(3) ? "\xEF\xBB\xBF" : "";
        const char* sections[] = {"keys", "sound", "gamepad", "video", "rewind"};
        // There are five section names, so a file with six or seven headings repeats at least one.
        const int count = pick(1, 7);
        for (int s = 0; s < count; ++s) {
            const std::string section = sections[pick(0, 4)];
            if (chance(4)) text += comment() + newline;
            text += heading(section) + newline;
            for (int l = pick(0, 4); l > 0; --l) text += line(section) + newline;
            if (chance(3)) text += newline;
        }
        // Takes off the whole ending, two bytes for CRLF, so no lone carriage return stays behind.
        // There is something to cut because at least one heading with its ending was written.
        if (chance(4)) text.resize(text.size() - newline.size());  // no line ending at the end
        return text;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // True once in oneIn calls on average: chance(3) draws 1 to 3 and holds for 1. oneIn must be
    // at least 1, or the range given to pick is upside down.
    bool chance(int oneIn) { return pick(1, oneIn) == 1; }

private:
    std::string space() {
        static const char* kinds[] = {"", " ", "  ", "\t", " \t "};
        return kinds[pick(0, 4)];
    }
    std::string cased(std::string name) {
        // The name is upper-cased whole or not at all. The cast matters because toupper is
        // undefined for negative char values.
        if (chance(3)) for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
    std::string comment() {
        const std::string body = chance(3) ? std::string(static_cast<size_t>(pick(190, 400)), 'c') : "a note";
        return space() + (chance(2) ? ";" : "#") + body;
    }
    std::string heading(const std::string& section) {
        std::string text = space() + "[" + (chance(3) ? space() : "") + cased(section);
        text += (chance(3) ? space() : "") + "]";
        if (chance(4)) text += " ; mine";
        return text;
    }
    std::string setting(const std::string& name, const std::string& value) {
        std::string text = space() + cased(name) + space() + (chance(5) ? ":" : "=") + space() + value;
        // The comment has at least one space before it and can begin up to 300 columns after the
        // value, so the line is long while the value itself stays short.
        if (chance(4)) text += std::string(static_cast<size_t>(pick(1, 300)), ' ') + "; why";
        else if (chance(5)) text += space();
        return text;
    }
    // A key no default has and no other line of the file uses.
    std::string freshKey() {
        static const std::vector<std::string> pool = [] {
            std::vector<std::string> keys = {"home", "end", "insert", "delete", "pageup", "pagedown", "quote"};
            for (char c : std::string("abcdefghijklnoqstvwxyz")) keys.push_back(std::string(1, c));
            for (int n = 0; n <= 9; ++n) keys.push_back("kp" + std::to_string(n));
            return keys;
        }();
        for (;;) {
            const std::string& key = pool[static_cast<size_t>(pick(0, static_cast<int>(pool.size()) - 1))];
            // insert tells whether the name is new; a repeat is drawn again. Seven sections of
            // four lines with two keys each would want 56 names and the pool has 39, so once all
            // are used a repeat is returned instead of looping for ever.
            if (used_.insert(key).second || used_.size() >= pool.size()) return key;
        }
    }
    std::string line(const std::string& section) {
        if (chance(12)) return comment();
        if (section == "keys") {
            static const char* controls[] = {"up", "left", "1", "3", "reset", "pause", "save", "menu", "quit", "mute"};
            std::string keys = freshKey();
            if (chance(3)) keys += "," + space() + freshKey();
            return setting(controls[pick(0, 9)], keys);
        }
        if (section == "sound") return chance(2) ? setting("volume", std::to_string(pick(0, 100)))
                                                 : setting("mute", chance(2) ? "true" : "false");
        if (section == "gamepad") return setting("deadzone", std::to_string(pick(0, 32767)));
        if (section == "video") return chance(2) ? setting("scale", std::to_string(pick(0, 16)))
                                                 : setting("vsync", chance(2) ? "on" : "off");
        return setting("seconds", std::to_string(pick(1, 600)));
    }

    std::mt19937 random_;
    std::set<std::string> used_;
};

class ConfigRoundTrip : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(testing::TempDir()) / ("kelvoran_round_trip_" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(ConfigRoundTrip, AnEditIsReadBackAndEverythingElseStays) {
    const fs::path path = folder / "kelvoran.ini";
    // The writer never produces a "turbo" line, so that edit has to add one, while the other names
    // may already stand in the file, once or several times.
    static const char* kControls[] = {"up", "left", "1", "reset", "pause", "menu", "quit", "turbo"};
    for (unsigned seed = 1; seed <= 600; ++seed) {
        ConfigWriter writer(seed);
        const std::string text = writer.file();
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before it is read. Binary mode keeps the line endings as generated.
        std::ofstream(path, std::ios::binary) << text;
        const Read before = readBoth(path);

        // Drawn from the writer's generator after the file, so the seed fixes the edit as well as
        // the text.
        const int what = writer.pick(0, 2);
        std::optional<Control> rebound;
        std::string edited;
        // The expectation is the file's own reading before the edit, with just the edited value
        // replaced below.
        Read expected = before;
        if (what == 0) {
            const int volume = writer.pick(0, 100);
            edited = shell::withIniValue(text, "sound", "volume", std::to_string(volume));
            expected.settings.volume = volume;
        } else if (what == 1) {
            const int seconds = writer.pick(1, 600);
            edited = shell::withIniValue(text, "rewind", "seconds", std::to_string(seconds));
            expected.settings.rewindSeconds = seconds;
        } else {
            const char* control = kControls[writer.pick(0, 7)];
            rebound = input::controlByName(control);
            // f21 is not in the writer's pool, so the new binding cannot clash with a key that
            // another line of the file gives.
            edited = shell::withIniValue(text, "keys", control, "f21");
        }
        std::ofstream(path, std::ios::binary) << edited;
        SCOPED_TRACE("seed " + std::to_string(seed) + "\n--- before:\n" + text + "\n--- after:\n" + edited);

        const Read after = readBoth(path);
        EXPECT_EQ(settingsTuple(after.settings), settingsTuple(expected.settings));
        expectSameMap(after.map, expected.map, rebound);
        if (rebound) {
            // The list must hold f21 and nothing else: a key left over from the old line, or from
            // a second line for the same control, fails here.
            EXPECT_EQ(after.map.keysFor(*rebound), std::vector<platform::WPARAM>{*input::keyByName("f21")});
        }
        // Compared with the text, not with the ending the writer drew: a CRLF file that is one
        // heading with its ending cut off contains no CRLF, and then the edit must not bring one
        // in.
        EXPECT_EQ(edited.find("\r\n") != std::string::npos, text.find("\r\n") != std::string::npos);
        // Stops at the first bad seed, since the trace prints both whole files for each failed
        // check.
        if (HasFailure()) return;
    }
}

}  // namespace
