// The player's command line as a table: what each line gives, and the one-line
// reason for each line that is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/keys_help.h"

namespace {

// One row of the table, filled by position, so the order of the fields matters. The first seven
// are written out in every row; the last three have defaults and may be left off, but a row that
// sets a later one has to spell out those before it.
struct Accepted {
    std::vector<std::string> line;
    std::string romSet;
    bool window;
    int scale;
    bool mute;
    bool help;
    bool version;
    // The video flags: each sets its own setting and leaves the rest.
    bool frameRateLine = true;
    bool scanlines = false;
    bool vsync = false;
};

// Accepted has no field for --fullscreen, so its rows expect what the same line gives without it.
// Each row with --scale expects `window` to be true. In the row with two scales the second wins,
// and its 010 is read as 10, not as octal 8.
TEST(PlayerCommandLine, AcceptedLines) {
    const Accepted cases[] = {
        {{}, "", false, 0, false, false, false},
        {{"roms"}, "roms", false, 0, false, false, false},
        {{"sets/game.zip", "--window"}, "sets/game.zip", true, 0, false, false, false},
        {{"--window", "sets/game.zip"}, "sets/game.zip", true, 0, false, false, false},
        {{"--fullscreen", "roms"}, "roms", false, 0, false, false, false},
        {{"--scale", "3", "--window"}, "", true, 3, false, false, false},
        {{"--scale=16"}, "", true, 16, false, false, false},  // a scale means a window
        {{"--scale", "1"}, "", true, 1, false, false, false},
        {{"--mute", "roms"}, "roms", false, 0, true, false, false},
        {{"--help"}, "", false, 0, false, true, false},
        {{"--version"}, "", false, 0, false, false, true},
        {{"--", "--odd-folder-name"}, "--odd-folder-name", false, 0, false, false, false},
        {{"-"}, "-", false, 0, false, false, false},
        {{"--window", "--window"}, "", true, 0, false, false, false},
        {{"--", "--"}, "--", false, 0, false, false, false},
        {{"/mute"}, "/mute", false, 0, false, false, false},  // a folder, on Windows too
        {{"--scale=2", "--scale", "010"}, "", true, 10, false, false, false},  // the last, in decimal
        {{"--no-frame-rate-line"}, "", false, 0, false, false, false, false, false, false},
        {{"--scanlines", "--scale", "3"}, "", true, 3, false, false, false, true, true, false},
        {{"--vsync", "--fullscreen", "roms"}, "roms", false, 0, false, false, false, true, false, true},
        {{"--vsync", "--scanlines", "--no-frame-rate-line", "--window", "--vsync"}, "", true, 0, false, false, false,
         false, true, true},
    };
    for (const Accepted& c : cases) {
        std::string line;
        for (const std::string& word : c.line) line += word + " ";
        SCOPED_TRACE(line);
        std::string error;
        const auto options = parsePlayerOptions(c.line, &error);
        // ASSERT leaves the test here, since the lines below dereference `options`; a refused row
        // therefore also ends the rows after it.
        ASSERT_TRUE(options.has_value()) << error;
        EXPECT_EQ(options->romSet, c.romSet);
        EXPECT_EQ(options->window, c.window);
        EXPECT_EQ(options->scale, c.scale);
        EXPECT_EQ(options->mute, c.mute);
        EXPECT_EQ(options->help, c.help);
        EXPECT_EQ(options->version, c.version);
        EXPECT_EQ(options->frameRateLine, c.frameRateLine);
        EXPECT_EQ(options->scanlines, c.scanlines);
        EXPECT_EQ(options->vsync, c.vsync);
    }
}

// The reasons are compared whole, so rewording one in the parser means changing it here too. A
// known flag given a value is told it takes none, while an unknown name is reported without its
// value: --bogus=3 is named as --bogus.
TEST(PlayerCommandLine, RefusedLinesGiveOneLineSayingWhy) {
    struct Refused {
        std::vector<std::string> line;
        std::string reason;
    };
    // For --scale the next word is its value even with a dash in front: -2 after it is a bad
    // number, while -2 alone is an unknown option. 0 and 17 lie just outside the range, and the
    // twenty nines, too large for 64 bits, must be refused with their own text and not wrap into
    // it.
    const Refused cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-w"}, "unknown option '-w'"},
        {{"-h", "--bogus"}, "unknown option '--bogus'"},
        {{"roms", "other"}, "more than one ROM set given ('roms' and 'other')"},
        {{""}, "the ROM set's name is empty"},
        {{"--window", "--fullscreen"}, "--window and --fullscreen cannot be used together"},
        {{"--scale", "2", "--fullscreen"}, "--scale is for a window and cannot be used with --fullscreen"},
        {{"--scale"}, "--scale needs a number"},
        {{"--scale", "0"}, "--scale needs a whole number from 1 to 16, not '0'"},
        {{"--scale", "17"}, "--scale needs a whole number from 1 to 16, not '17'"},
        {{"--scale", "-2"}, "--scale needs a whole number from 1 to 16, not '-2'"},
        {{"--scale", "2x"}, "--scale needs a whole number from 1 to 16, not '2x'"},
        {{"--scale="}, "--scale needs a whole number from 1 to 16, not ''"},
        {{"--scale", "99999999999999999999"}, "--scale needs a whole number from 1 to 16, not '99999999999999999999'"},
        {{"--mute=yes"}, "option --mute takes no value"},
        {{"--help=1"}, "option --help takes no value"},
        {{"--bogus=3"}, "unknown option '--bogus'"},
        {{"-hx"}, "unknown option '-hx'"},
        {{"-2"}, "unknown option '-2'"},
        {{"---x"}, "unknown option '---x'"},
        {{"roms", "--", "-x"}, "more than one ROM set given ('roms' and '-x')"},
        {{"--scale", "0x10"}, "--scale needs a whole number from 1 to 16, not '0x10'"},
        {{"--vsync=1"}, "option --vsync takes no value"},
        {{"--scanlines=no"}, "option --scanlines takes no value"},
        {{"--frame-rate-line"}, "unknown option '--frame-rate-line'"},
    };
    for (const Refused& c : cases) {
        // Fresh for each row, so a reason left by the row before cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(parsePlayerOptions(c.line, &error).has_value()) << c.reason;
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(PlayerCommandLine, UsageShowsTheLineAndTheExitCodes) {
    const std::string usage = playerUsage();
    // rfind() with position 0 can match at the very start alone, so a result of 0 means the usage
    // begins with this text; otherwise it gives npos.
    EXPECT_EQ(usage.rfind("usage: kelvoran [ROMSET] [--window | --fullscreen] [--scale N] [--mute]\n"
                          "                [--no-frame-rate-line] [--scanlines] [--vsync]\n"
                          "                [--record FILE | --playback FILE|LINK | --watch] [--help] [--version]\n",
                          0),
              0u);
    // Each text may stand anywhere in the usage. .zip is no option, and the synopsis above does
    // not contain it, so it has to come from the lines below.
    for (const char* option :
         {"--window", "--fullscreen", "--scale N", "--mute", "--no-frame-rate-line", "--scanlines", "--vsync", "--record FILE", "--playback FILE|LINK", "--watch", "--help", "--version", ".zip"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // A program's own options sit with the others, before --help and the exit codes.
    const std::string withMore = playerUsage("  --only-here    this program's option\n");
    // The extra text must fall between the line ending in "back" and the --help line, with no
    // blank line on either side.
    EXPECT_NE(withMore.find("back\n  --only-here    this program's option\n  --help"), std::string::npos) << withMore;
    // The added line is 39 characters: 2 spaces, 11 for the option, 4 spaces, 21 for the
    // description and the line break. The equal count shows that nothing else changed the length.
    EXPECT_EQ(withMore.size(), usage.size() + 39);
}

// --help's keys come from the bindings: a key moved in the config file shows
// where it went, and every control is there with what it does.
TEST(PlayerCommandLine, HelpListsEveryControlWithItsKeysAndTheConfigFile) {
    input::InputMap map = input::InputMap::defaults();
    // Q is bound before the help is made, so the mute row below must come from `map`, and it shows
    // the key in lower case.
    map.bindKeys(input::Control::Mute, {'Q'});
    const std::string help = keysHelp(map, "/home/p/.config/kelvoran/kelvoran.ini");
    EXPECT_NE(help.find("/home/p/.config/kelvoran/kelvoran.ini"), std::string::npos) << help;
    for (const char* line : {"  save        f5          ", "  load        f8          ", "  slotdown    f6          ",
                             "  slotup      f7          ", "  volumedown  minus       ", "  volumeup    equals      ",
                             "  mute        q           ", "  screenshot  f12         ", "  quit        escape      "})
        EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
    size_t lines = 0;
    for (char c : help) lines += c == '\n';
    // One line break for each control and one more, so a control missing from the list, or a stray
    // extra line, changes the count.
    EXPECT_EQ(lines, 1u + input::kControlCount) << help;
    EXPECT_NE(keysHelp(map, "").find("no config file"), std::string::npos);
}

// One `options` and one `error` serve all the parses. Each assignment replaces the whole result,
// so a value from an earlier line does not carry over into the next checks.
TEST(PlayerCommandLine, RecordingPlaybackAndLabelFiles) {
    std::string error;
    auto options = parsePlayerOptions({"roms", "--record", "run.keys"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->romSet, "roms");
    EXPECT_EQ(options->recordFile, "run.keys");
    EXPECT_EQ(options->playbackFile, "");
    options = parsePlayerOptions({"--playback=--odd.keys", "--mute"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->playbackFile, "--odd.keys");
    EXPECT_TRUE(options->mute);
    // A file's name is the word after the option, whatever it looks like.
    options = parsePlayerOptions({"--record", "--window", "--", "--mute"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->recordFile, "--window");
    EXPECT_EQ(options->romSet, "--mute");
    EXPECT_FALSE(options->window || options->mute);
    // Here -- is the file's name, as it directly follows --playback, and does not end the options.
    options = parsePlayerOptions({"--playback", "--"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->playbackFile, "--");
    // The debugger's label file goes with either.
    options = parsePlayerOptions({"--labels", "game.labels", "--record", "run.keys"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->labelsFiles, std::vector<std::string>{"game.labels"});
    EXPECT_EQ(options->recordFile, "run.keys");
    options = parsePlayerOptions({"--watch", "--labels", "game.labels"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->watch);

    // An equals sign with nothing after it is an empty value, and the next word does not fill it
    // in: --playback= followed by a is still refused. The message about a pair need not follow the
    // line's order: --watch is named first even where --playback came first.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--record"}, "--record needs a file"},
        {{"--playback="}, "--playback needs a file or a replay link"},
        {{"--record", "a", "--record", "b"}, "--record given twice"},
        {{"--playback=", "a"}, "--playback needs a file or a replay link"},
        {{"--record", "a", "--playback", "b"}, "--record and --playback cannot be used together"},
        {{"--labels"}, "--labels needs a file"},
        // A replay cannot follow a program that is built anew under it.
        {{"--watch", "--record", "a"}, "--watch and --record cannot be used together"},
        {{"--playback", "a", "--watch"}, "--watch and --playback cannot be used together"},
    };
    // --labels comes as often as there are files, each taking one word.
    options = parsePlayerOptions({"--labels=game.cdb", "--labels", "game.noi", "roms"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->labelsFiles, (std::vector<std::string>{"game.cdb", "game.noi"}));
    EXPECT_EQ(options->romSet, "roms");

    // Neighbouring rows have different reasons, so although `error` is shared, a text left from
    // the row before would not pass.
    for (const auto& [line, reason] : refused) {
        EXPECT_FALSE(parsePlayerOptions(line, &error)) << reason;
        EXPECT_EQ(error, reason);
    }
}

}  // namespace
