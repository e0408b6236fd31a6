// The runner's command line and key script: what is accepted, and the
// one-line reason for what is not.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <sstream>

#include "recording/input_script.h"
#include "runner_options.h"

using namespace platform;

namespace {

// The options parsed from an empty list are kept in `defaults`, so later checks can use them
// again. The paths behave like optionals: they test false when not given and are dereferenced only
// for their text.
TEST(RunnerOptionsTest, DefaultsAndEveryOption) {
    std::string error;
    auto defaults = parseRunnerOptions({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->romDirectory, ".");
    EXPECT_EQ(defaults->frames, 60);
    EXPECT_FALSE(defaults->inputScript || defaults->screenshot || defaults->memoryDump || defaults->wav);

    // Both spellings of a value are mixed on purpose: `--dump-memory=m.bin` in one word, the
    // others as option and value in two. Zero frames is the lowest accepted count, so it must come
    // back as 0 and not as the default 60.
    auto all = parseRunnerOptions({"--rom-dir", "roms", "--frames", "0", "--input", "keys.txt", "--screenshot",
                                   "a.png", "--dump-memory=m.bin", "--wav", "s.wav"},
                                  &error);
    ASSERT_TRUE(all) << error;
    EXPECT_EQ(all->romDirectory, "roms");
    EXPECT_EQ(all->frames, 0);
    EXPECT_EQ(*all->inputScript, "keys.txt");
    EXPECT_EQ(*all->screenshot, "a.png");
    EXPECT_EQ(*all->memoryDump, "m.bin");
    EXPECT_EQ(*all->wav, "s.wav");
    EXPECT_TRUE(parseRunnerOptions({"--help"}, &error)->help);
    EXPECT_FALSE(defaults->strict);
    EXPECT_TRUE(parseRunnerOptions({"--strict", "--frames", "3"}, &error)->strict);

    // A value is the word after its option, whatever it looks like; a number is decimal.
    auto odd = parseRunnerOptions({"--screenshot", "--wav", "--frames=010", "--input", "--"}, &error);
    // Here `--wav` is taken as the screenshot's name, so no sound file is set, and `--` after
    // `--input` is a file name and not the end of the options. `010` must give 10; read as octal
    // it would be 8.
    ASSERT_TRUE(odd) << error;
    EXPECT_EQ(*odd->screenshot, "--wav");
    EXPECT_FALSE(odd->wav);
    EXPECT_EQ(odd->frames, 10);
    EXPECT_EQ(*odd->inputScript, "--");
}

TEST(RunnerOptionsTest, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // Reasons are compared in full, so rewording a message means changing this table. `-1` is a
    // value after `--frames` but an unknown option when it stands alone, and after a bare `--`
    // even `--frames` is a plain argument. An empty value counts as a missing one. With two
    // options repeated, the repetition met first is told: in `--input a --wav b --wav c --input d`
    // that is `--wav`.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"roms"}, "unexpected argument 'roms'"},
        {{"--frames"}, "option '--frames' needs a value"},
        {{"--rom-dir="}, "option '--rom-dir' needs a value"},
        {{"--frames", "-1"}, "--frames wants a whole number from 0 to 1000000, not '-1'"},
        {{"--frames", "12x"}, "--frames wants a whole number from 0 to 1000000, not '12x'"},
        {{"--frames", "1000001"}, "--frames wants a whole number from 0 to 1000000, not '1000001'"},
        {{"--wav", "a.wav", "--wav", "b.wav"}, "option '--wav' given twice"},
        {{"--screen-shot", "a.png"}, "unknown option '--screen-shot'"},
        {{"--screen-shot=a.png"}, "unknown option '--screen-shot'"},
        {{"-1"}, "unknown option '-1'"},
        {{"--", "--frames"}, "unexpected argument '--frames'"},
        {{"--rom-dir=", "--frames", "3"}, "option '--rom-dir' needs a value"},
        {{"--wav", ""}, "option '--wav' needs a value"},
        {{"--frames", "1", "--frames", "2"}, "option '--frames' given twice"},
        {{"--input", "a", "--wav", "b", "--wav", "c", "--input", "d"}, "option '--wav' given twice"},
        {{"--strict=1"}, "option --strict takes no value"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a reason left by the previous one cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(parseRunnerOptions(c.arguments, &error));
        EXPECT_EQ(error, c.reason);
    }
}

TEST(InputScriptTest, ReadsKeysInFrameOrderIgnoringBlanksCommentsAndCase) {
    std::istringstream script(
        "\xEF\xBB\xBF# a key script, after a byte-order mark\n"
        "\n"
        "5 down 3\n"
        "2 DOWN Left   # held for two frames\n"
        "  4\tup left\n"
        "2 down 1\n"
        "7 up escape\n"
        "0 down up\n"
        "0 down down\n"
        "1 down right\n"
        "1 down 2\n"
        "3 down r\n"
        "3 down u\n"
        "6 down escape\n");
    std::string error;
    // The run has 8 frames, numbered from 0, so the key at frame 7 is the last that can still be
    // reached.
    auto keys = parseInputScript(script, 8, &error);
    ASSERT_TRUE(keys) << error;
    // Flattened to tuples so that one comparison checks frame, message and key together with their
    // order.
    std::vector<std::tuple<int64_t, UINT, WPARAM>> got;
    for (const ScriptedKey& k : *keys) got.emplace_back(k.frame, k.message, k.key);
    // Keys are sorted by frame, and those of one frame keep their order in the script: in frame 2
    // Left comes before 1, in frame 3 R before U. Letter keys come out as capitals although the
    // script has them in lower case.
    EXPECT_EQ(got, (std::vector<std::tuple<int64_t, UINT, WPARAM>>{
                       {0, WM_KEYDOWN, VK_UP},
                       {0, WM_KEYDOWN, VK_DOWN},
                       {1, WM_KEYDOWN, VK_RIGHT},
                       {1, WM_KEYDOWN, '2'},
                       {2, WM_KEYDOWN, VK_LEFT},
                       {2, WM_KEYDOWN, '1'},
                       {3, WM_KEYDOWN, 'R'},
                       {3, WM_KEYDOWN, 'U'},
                       {4, WM_KEYUP, VK_LEFT},
                       {5, WM_KEYDOWN, '3'},
                       {6, WM_KEYDOWN, VK_ESCAPE},
                       {7, WM_KEYUP, VK_ESCAPE},
                   }));
}

TEST(InputScriptTest, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        std::string script;
        std::string reason;
    };
    const Case cases[] = {
        {"1 down 3\n2 press 3\n", "line 2: 'press' is neither 'down' nor 'up'"},
        {"1 down space\n", "line 1: unknown key 'space' (keys: up down left right 1 2 3 r u escape)"},
        {"-1 down 3\n", "line 1: frame '-1' is not a whole number from 0"},
        {"x down 3\n", "line 1: frame 'x' is not a whole number from 0"},
        {"\n\n1 down\n", "line 3: expected 'FRAME down|up KEY', got '1 down'"},
        {"1 down 3 4\n", "line 1: expected 'FRAME down|up KEY', got '1 down 3 4'"},
        {"10 down 3\n", "line 1: frame 10 is never reached: the run has 10 frames"},
        {"1 down numpad3\n", "line 1: unknown key 'numpad3' (keys: up down left right 1 2 3 r u escape)"},
        // Text from the line is escaped, never echoed raw, and cut short.
        {"1 down \x01\xFF\x1B[2J\n", "line 1: unknown key '\\x01\\xFF\\x1B[2J' (keys: up down left right 1 2 3 r u escape)"},
        {"1 down it's\\\n", "line 1: unknown key 'it\\'s\\\\' (keys: up down left right 1 2 3 r u escape)"},
        {"1\tdown\r\n", "line 1: expected 'FRAME down|up KEY', got '1\\tdown\\x0D'"},
        {std::string("1 ") + std::string(1, '\0') + " 3\n", "line 1: '\\x00' is neither 'down' nor 'up'"},
        {"1 down 3 " + std::string(5000, 'x') + "\n",
         "line 1: longer than 1024 bytes ('1 down 3 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...')"},
        {"\n\xEF\xBB\xBF" "1 down 3\n", "line 2: frame '\\xEF\\xBB\\xBF1' is not a whole number from 0"},
    };
    for (const Case& c : cases) {
        std::istringstream script(c.script);
        std::string error;
        // With 10 frames the last valid number is 9, which is why the table's `10 down 3` is
        // refused.
        EXPECT_FALSE(parseInputScript(script, 10, &error));
        EXPECT_EQ(error, c.reason);
    }
}

// Only a regular file is read, so a FIFO or a device never blocks or floods
// the reader; the message says why.
TEST(InputScriptTest, OnlyRegularFilesAreRead) {
    // A FIFO left behind by an interrupted run would make `mkfifo` fail, so the name is cleared
    // first.
    const std::string fifo = testing::TempDir() + "kelvoran_script_fifo";
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO that has no writer would block, and `/dev/zero` has no end, so a reader that
    // skipped the check would hang here instead of failing. The missing file gets the system's own
    // reason, the others the kind of file.
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/keys.txt", "cannot open /nonexistent/keys.txt: No such file or directory"},
        {fifo, fifo + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {"/", "/ is not a regular file"},
    };
    for (const auto& [path, why] : cases) {
        std::string error;
        EXPECT_FALSE(readInputScript(path, 10, &error));
        EXPECT_EQ(error, "cannot read input script: " + why);
    }
    std::remove(fifo.c_str());
}

}  // namespace
