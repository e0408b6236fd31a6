// The built core through dlopen: which content paths it takes (the program's
// rule and messages for a named ROM set), and frontends that call it in an
// unusual order or leave callbacks unset.
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/rom_set_fixture.h"
#include "libretro/core_library.h"
#include "romset/zip_maker.h"

namespace {

// What the frontend's callbacks saw.
struct Seen {
    std::string logged;
    int pictures = 0;
    size_t batchFrames = 0;
    size_t singleSamples = 0;
    int polls = 0;
};
Seen seen;

void logLine(retro_log_level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    seen.logged += logText(format, arguments);
    va_end(arguments);
}

bool environment(unsigned command, void* data) { return answerEnvironment(command, data, logLine); }

void videoRefresh(const void* picture, unsigned, unsigned, size_t) {
    if (picture != nullptr) ++seen.pictures;
}
size_t audioBatch(const int16_t*, size_t frames) {
    seen.batchFrames += frames;
    return frames;
}
void audioSample(int16_t, int16_t) { ++seen.singleSamples; }
void inputPoll() { ++seen.polls; }
int16_t inputState(unsigned, unsigned, unsigned, unsigned) { return 0; }

void setEveryCallback(CoreLibrary& core) {
    core.setEnvironment(environment);
    core.setVideo(videoRefresh);
    core.setAudio(audioBatch);
    core.setPoll(inputPoll);
    core.setInput(inputState);
}

// A ROM set folder with things beside the nine files that are not a set: a
// text file, a FIFO and a zip holding the set.
struct ContentFolder {
    ContentFolder() {
        std::ofstream(set.filePath("readme.txt")) << "not a ROM";
        if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + fifo);
        std::vector<ZipMember> members;
        for (const RomSetFixture::File& file : RomSetFixture::kFiles)
            members.push_back({file.name, RomSetFixture::defaultContents(file.name)});
        writeZip(zip, members);
    }
    RomSetFixture set;
    const std::string fifo = set.filePath("pipe");
    const std::string zip = set.filePath("set.zip");
};

TEST(LibretroContent, PathsTheProgramRefusesAreRefusedWithItsMessage) {
    ContentFolder folder;
    const std::string set = folder.set.path();
    const std::string longName = set + "/" + std::string(5000, 'a');
    struct Case {
        const char* what;
        std::string path;
        std::string logged;  // the whole log of a refusal (its beginning for a cut one); empty: accepted
    };
    const Case cases[] = {
        {"one of the set's files", set + "/zentomax.6e", ""},
        {"the folder itself", set, ""},
        {"the folder with a slash", set + "/", ""},
        {"a zip of the set", folder.zip, ""},
        {"a text file in the set's folder", set + "/readme.txt",
         "Unable to locate game ROM\n" + set + "/readme.txt: not a zip archive\n"},
        {"a missing file", set + "/absent.6e",
         "Unable to locate game ROM\n" + set + "/absent.6e/zentomax.6e: No such file or directory\n"},
        {"a FIFO", folder.fifo, "Unable to locate game ROM\n" + folder.fifo + ": not a regular file\n"},
        {"a 5,000-character name", longName, "Unable to locate game ROM\n" + set + "/aaaa"},
        {"a path inside a zip", folder.zip + "/zentomax.6e",
         "Unable to locate game ROM\n" + folder.zip + "/zentomax.6e/zentomax.6e: Not a directory\n"},
        {"an empty path", "", "Kelvoran needs a ROM set: a zip archive or one of the set's files in its folder\n"},
    };
    CoreLibrary core;
    setEveryCallback(core);
    core.init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen = Seen();
        const bool loaded = core.load(c.path);
        if (c.logged.empty()) {
            EXPECT_TRUE(loaded) << seen.logged;
            core.run();
            EXPECT_EQ(seen.pictures, 1);
        } else {
            EXPECT_FALSE(loaded);
            if (c.path == longName) {
                EXPECT_EQ(seen.logged.compare(0, c.logged.size(), c.logged), 0) << seen.logged.substr(0, 200);
            } else {
                EXPECT_EQ(seen.logged, c.logged);
            }
        }
    }
    core.unloadGame();
    core.deinit();
}

// Each order runs on a core of its own, in a process of its own (a death
// test, its child started afresh), so that nothing a case sets is left for
// the next. A call through a null callback would end the child on a signal.
TEST(LibretroCallOrder, CallbacksLeftUnsetAreNeverCalled) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string demo = std::string(KELVORAN_DEMO_ROM_DIR) + "/zentomax.6e";
    struct Case {
        const char* what;
        std::function<bool(CoreLibrary&)> calls;  // true: everything came out as expected
        const char* stderrPattern;                // what the core wrote without a log callback
    };
    const Case cases[] = {
        {"load before the environment",
         [&](CoreLibrary& core) {
             core.setVideo(videoRefresh);
             core.init();
             const bool refused = !core.load(demo);
             core.run();
             return refused && seen.pictures == 0 && core.serializeSize() == 0;
         },
         "no environment callback"},
        {"load, then the environment, then load again",
         [&](CoreLibrary& core) {
             core.init();
             const bool refused = !core.load(demo);
             setEveryCallback(core);
             const bool loaded = core.load(demo);
             core.run();
             return refused && loaded && seen.pictures == 1;
         },
         ""},
        {"run without input callbacks",
         [&](CoreLibrary& core) {
             core.setEnvironment(environment);
             core.setVideo(videoRefresh);
             core.setAudio(audioBatch);
             core.init();
             const bool loaded = core.load(demo);
             for (int n = 0; n < 3; ++n) core.run();
             return loaded && seen.pictures == 3 && seen.batchFrames == 3 * 800;
         },
         ""},
        {"run without a video callback",
         [&](CoreLibrary& core) {
             core.setEnvironment(environment);
             core.setAudio(audioBatch);
             core.setPoll(inputPoll);
             core.setInput(inputState);
             core.init();
             const bool loaded = core.load(demo);
             core.run();
             return loaded && seen.batchFrames == 800 && seen.polls == 1;
         },
         ""},
        {"run with only the one-sample audio callback",
         [&](CoreLibrary& core) {
             core.setEnvironment(environment);
             core.setAudioSample(audioSample);
             core.init();
             const bool loaded = core.load(demo);
             core.run();
             return loaded && seen.singleSamples == 800;
         },
         ""},
        {"run before any load",
         [&](CoreLibrary& core) {
             core.init();
             core.run();
             return core.serializeSize() == 0;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                CoreLibrary core;
                const bool expected = c.calls(core);
                std::fprintf(stderr, "%s\n", expected ? "as expected" : "NOT as expected");
                std::_Exit(expected ? 0 : 1);
            },
            testing::ExitedWithCode(0), c.stderrPattern);
    }
}

}  // namespace
