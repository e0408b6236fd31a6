// The real kelvoran program, started as a user would (on SDL's dummy video
// driver): the exit code and what it prints for help, a bad command line and
// each kind of start-up failure.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "board/rom_set_fixture.h"

namespace {

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KelvoranProgram : public ::testing::Test {
protected:
    // Runs `environment kelvoran arguments` through the shell; by default on
    // the dummy video and audio drivers.
    Outcome run(const std::string& arguments,
                const std::string& environment = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy") {
        const std::string out = scratch.filePath("out.txt"), err = scratch.filePath("err.txt");
        const std::string command = "env " + environment + " '" KELVORAN_PATH "' " + arguments + " >'" + out +
                                    "' 2>'" + err + "' </dev/null";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    }

    RomSetFixture scratch;
};

TEST_F(KelvoranProgram, HelpAndVersionExitZeroWithoutAWindow) {
    // No display at all: neither needs one.
    const std::string noDisplay = "-u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY=";
    const Outcome help = run("--help", noDisplay);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: kelvoran [ROMSET]", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    const Outcome version = run("--version", noDisplay);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("kelvoran ", 0), 0u) << version.out;
}

TEST_F(KelvoranProgram, ABadCommandLineIsOneLineAndExitTwo) {
    for (const char* line : {"--bogus", "--scale 0", "a b", "--window --fullscreen"}) {
        const Outcome outcome = run(std::string(line) + " " + scratch.path());
        EXPECT_EQ(outcome.exitCode, 2) << line;
        EXPECT_EQ(outcome.err.rfind("kelvoran: ", 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
    }
}

TEST_F(KelvoranProgram, StartUpFailuresSayWhatAndWhereAndExitOne) {
    scratch.write("82s126.4a", {1, 2, 3});
    const std::string notAZip = scratch.filePath("set.zip");
    std::ofstream(notAZip) << "plain text";
    const std::string fifo = scratch.filePath("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string romSet;
        std::string text;  // after "Error: "
    };
    const Case cases[] = {
        {scratch.path(), "error reading color lookup ROM\n" + scratch.filePath("82s126.4a") +
                             ": file is 3 bytes, 256 expected"},
        {scratch.filePath("no-such-folder"),
         "Unable to locate game ROM\n" + scratch.filePath("no-such-folder") + "/zentomax.6e: No such file or directory"},
        {notAZip, "Unable to locate game ROM\n" + notAZip + ": not a zip archive"},
        {fifo, "Unable to locate game ROM\n" + fifo + ": not a regular file"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run("'" + c.romSet + "'");
        EXPECT_EQ(outcome.exitCode, 1) << c.romSet;
        EXPECT_NE(outcome.err.find("Error: " + c.text + "\n"), std::string::npos) << outcome.err;
    }
}

// Without a display the program says so and which variables it tried; a
// display that is named but does not answer is named in the reason. (Display
// libraries may print their own lines before ours.)
TEST_F(KelvoranProgram, NoDisplayIsTwoLinesAndExitOne) {
    struct Case {
        std::string environment;
        std::string reason;
    };
    const Case cases[] = {
        {"-u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY=",
         "no display to show the picture on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"-u SDL_VIDEODRIVER DISPLAY=:9999 WAYLAND_DISPLAY=", "no display to show the picture on answers at DISPLAY=:9999"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(scratch.path(), c.environment);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.err.find("kelvoran: cannot start the video\n" + c.reason + "\n"), std::string::npos)
            << outcome.err;
    }
}

}  // namespace
