// The built core, opened as a frontend opens it (dlopen): a second
// retro_load_game that is refused leaves the running game as it was, one
// that succeeds replaces it.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/rom_set_fixture.h"
#include "libretro/core_library.h"

namespace {

// Text is only ever appended here, so the test clears it before each refused load; a match then
// cannot come from an earlier case's message.
std::string logged;
int framesShown = 0;

void logLine(retro_log_level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    logged += logText(format, arguments);
    va_end(arguments);
}

bool environment(unsigned command, void* data) { return answerEnvironment(command, data, logLine); }

// In libretro a null picture means that the last frame is to be shown again, so only frames with a
// picture of their own are counted.
void videoRefresh(const void* picture, unsigned, unsigned, size_t) {
    if (picture != nullptr) ++framesShown;
}
// Returning the full count tells the core that every frame of sound was taken.
size_t audioBatch(const int16_t*, size_t frames) { return frames; }
void inputPoll() {}
int16_t inputState(unsigned, unsigned, unsigned, unsigned) { return 0; }

// The core with every callback set, as a frontend opens it.
struct Core : CoreLibrary {
    // libretro requires the environment callback to be set before retro_init, so init comes last,
    // once all callbacks are in place.
    Core() {
        setEnvironment(environment);
        setVideo(videoRefresh);
        setAudio(audioBatch);
        setPoll(inputPoll);
        setInput(inputState);
        init();
    }
    ~Core() {
        unloadGame();
        deinit();
    }

    std::vector<uint8_t> state() {
        std::vector<uint8_t> bytes(serializeSize());
        if (bytes.empty() || !serialize(bytes.data(), bytes.size())) return {};
        return bytes;
    }
};

TEST(LibretroSecondLoad, ARefusedSetKeepsTheRunningGameAnAcceptedOneReplacesIt) {
    RomSetFixture shortSet;
    // One byte off the 4096 expected gives the 4095 in the first refusal's message below.
    shortSet.shorten("zentomax.5f", 1);
    RomSetFixture otherSet;
    const std::string notAZip = otherSet.filePath("set.zip");
    std::ofstream(notAZip) << "not an archive";
    struct Case {
        const char* what;
        std::string path;
        const char* logged;  // a part of the refusal's log
    };
    const Case refused[] = {
        {"a short file", shortSet.filePath("zentomax.6e"), "zentomax.5f: file is 4095 bytes, 4096 expected"},
        {"a missing folder", otherSet.filePath("gone/zentomax.6e"), "No such file or directory"},
        {"not a zip", notAZip, "set.zip: not a zip archive"},
    };

    Core core;
    ASSERT_TRUE(core.load(std::string(KELVORAN_DEMO_ROM_DIR) + "/zentomax.6e")) << logged;
    // Ten frames take the game past its start before the first state is taken for comparison.
    for (int n = 0; n < 10; ++n) core.run();
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Taken afresh for each case, because the frame run at the end of the previous case has
        // moved the game on.
        const std::vector<uint8_t> before = core.state();
        ASSERT_FALSE(before.empty());
        logged.clear();
        EXPECT_FALSE(core.load(c.path));
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        EXPECT_EQ(core.state(), before) << "the running game changed";
        const int shown = framesShown;
        // An unchanged state alone would not show that the game still runs, so one more frame must
        // bring exactly one more picture.
        core.run();
        EXPECT_EQ(framesShown, shown + 1) << "the running game stopped";
    }

    // The state records the set it was taken on, right after the magic and
    // the version and size fields.
    const std::vector<uint8_t> demo = core.state();
    ASSERT_TRUE(core.load(otherSet.filePath("zentomax.6e"))) << logged;
    const std::vector<uint8_t> other = core.state();
    ASSERT_EQ(other.size(), demo.size());
    EXPECT_FALSE(std::equal(other.begin() + 16, other.begin() + 52, demo.begin() + 16));
}

}  // namespace
