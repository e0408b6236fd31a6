// The real kelvoran program, started as a user would (on SDL's dummy video
// driver): the exit code and what it prints for help, a bad command line and
// each kind of start-up failure.
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
                const std::string& environment = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                const std::string& directory = "") {
        const std::string out = scratch.filePath("out.txt"), err = scratch.filePath("err.txt");
        // Bounded: what must be refused at once must not be waited on.
        const std::string command = (directory.empty() ? "" : "cd '" + directory + "' && ") + "timeout 10 env " + environment + " '" KELVORAN_PATH "' " + arguments + " >'" +
                                    out + "' 2>'" + err + "' </dev/null";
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

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// What is in a folder, by name.
std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A --record target that is no regular file, or where none can be made, is
// refused before anything starts, in one line, without waiting on a FIFO.
TEST_F(KelvoranProgram, ARecordTargetThatCannotBeARegularFileIsRefusedAtOnce) {
    const std::string fifo = scratch.filePath("fifo.keys");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = scratch.filePath("folder.keys");
    std::filesystem::create_directory(folder);
    for (const std::string& target : {fifo, folder, std::string("/dev/full"), scratch.filePath("no-such-folder/run.keys")}) {
        const Outcome outcome = run(quoted(scratch.path()) + " --record " + quoted(target));
        EXPECT_EQ(outcome.exitCode, 1) << target << ": " << outcome.err;
        EXPECT_EQ(outcome.err.rfind("kelvoran: ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(target), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
    }
}

// A run that never starts leaves an existing recording exactly as it was,
// and nothing beside it.
TEST_F(KelvoranProgram, ARunThatNeverStartsKeepsTheExistingRecording) {
    const std::string records = scratch.filePath("records");
    std::filesystem::create_directory(records);
    const std::string keys = records + "/precious.keys";
    const std::string precious = "# mine\n12 down right\n40 down escape\n";
    struct Case {
        const char* what;
        std::string romSet;
        std::string environment;
    };
    const Case cases[] = {
        {"no display", scratch.path(), "-u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY="},
        {"a bad ROM set", scratch.filePath("no-such-set"), "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"},
    };
    for (const Case& c : cases) {
        std::ofstream(keys, std::ios::trunc) << precious;
        const Outcome outcome = run(quoted(c.romSet) + " --record " + quoted(keys), c.environment);
        EXPECT_EQ(outcome.exitCode, 1) << c.what << ": " << outcome.err;
        EXPECT_EQ(slurp(keys), precious) << c.what;
        EXPECT_EQ(listing(records), std::vector<std::string>{"precious.keys"}) << c.what;
    }
}

// --record naming a file of the ROM set would destroy it: refused like a bad
// command line, however the path reaches the file.
TEST_F(KelvoranProgram, RecordingOverTheRomSetIsRefused) {
    const std::string folder = scratch.path();
    const std::string zip = scratch.filePath("set.zip");
    std::ofstream(zip) << "a zip";
    const std::string link = scratch.filePath("linked.keys");
    ASSERT_EQ(::link(scratch.filePath("82s123.7f").c_str(), link.c_str()), 0);
    const std::string base = std::filesystem::path(folder).filename();
    struct Case {
        std::string romSet;
        std::string target;
        std::string directory;  // run from here ("": anywhere)
    };
    const Case cases[] = {
        {folder, scratch.filePath("zentomax.6e"), ""},
        {folder + "/", folder + "/../" + base + "/82s126.4a", ""},
        {folder, link, ""},  // a hard link of a ROM file
        {zip, folder + "/./set.zip", ""},
        {"", "zentomax.5f", folder},  // the current directory's set
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> romBefore = scratch.contents("82s123.7f");
        const std::string zipBefore = slurp(zip);
        const std::string arguments = (c.romSet.empty() ? "" : quoted(c.romSet) + " ") + "--record " + quoted(c.target);
        const Outcome outcome = run(arguments, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", c.directory);
        EXPECT_EQ(outcome.exitCode, 2) << c.target << ": " << outcome.err;
        EXPECT_EQ(outcome.err.rfind("kelvoran: ", 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        EXPECT_EQ(scratch.contents("82s123.7f"), romBefore);
        EXPECT_EQ(slurp(zip), zipBefore);
    }
    for (const RomSetFixture::File& file : RomSetFixture::kFiles)
        EXPECT_EQ(scratch.contents(file.name), RomSetFixture::defaultContents(file.name)) << file.name;
}

// A FIFO to play back is refused at once, with the file and the reason.
TEST_F(KelvoranProgram, PlayingBackAFifoIsRefusedAtOnce) {
    const std::string fifo = scratch.filePath("fifo.keys");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Outcome outcome = run(quoted(scratch.path()) + " --playback " + quoted(fifo));
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("kelvoran: cannot play back " + fifo + "\n", 0), 0u) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 2) << outcome.err;
}

}  // namespace
