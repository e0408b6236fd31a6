// kelvoran-headless --watch: a set rebuilt between frames is picked up on the
// run's own frame count, the new program runs, and the debugger's breakpoints
// follow their labels into it. Without --watch nothing of it happens.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "board/rom_set_fixture.h"
#include "headless_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kMarker = 0x4C10;

// Writes `value` at kMarker after `padding` NOPs, then loops where it is.
std::vector<uint8_t> markerProgram(uint8_t value, size_t padding = 0) {
    std::vector<uint8_t> program(padding, 0x00);
    program.insert(program.end(), {0x3E, value, 0x32, 0x10, 0x4C, 0x18, 0xFE});
    return program;
}

class RunnerWatchTest : public testing::Test {
protected:
    void SetUp() override { roms.writeProgram(markerProgram(0xAA)); }

    // The set rebuilt: a new program, its files' times moved on so that the
    // change shows whatever the file system's clock.
    void rebuild(const std::vector<uint8_t>& program) {
        roms.writeProgram(program);
        static int tick = 0;
        for (int i = 0; i < 4; ++i)
            fs::last_write_time(roms.filePath(RomSetFixture::kFiles[i].name),
                                fs::file_time_type::clock::now() + std::chrono::seconds(++tick));
    }

    // 120 frames with the set rebuilt before frame `rebuildAt` (the new
    // program writes `next`, two NOPs in), the memory dumped at the end.
    int run(std::vector<std::string> more, int64_t rebuildAt, const std::string& commands = "") {
        const std::string dump = roms.filePath("m.bin");
        std::vector<std::string> arguments = {"--rom-dir", roms.path(), "--frames", "120", "--dump-memory", dump};
        arguments.insert(arguments.end(), more.begin(), more.end());
        RunnerHooks hooks;
        hooks.beforeFrame = [&](int64_t frame) {
            if (frame == rebuildAt) {
                rebuild(markerProgram(next, 2));
                if (!labelsAfter.empty()) std::ofstream(roms.filePath("labels.txt")) << labelsAfter;
            }
        };
        std::istringstream in(commands);
        std::ostringstream out, err;
        const int code = runHeadlessMain(arguments, in, out, err, hooks);
        output = out.str();
        errors = err.str();
        std::ifstream file(dump, std::ios::binary);
        memory.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return code;
    }

    RomSetFixture roms;
    uint8_t next = 0xBB;
    std::string labelsAfter;
    std::string output, errors;
    std::vector<uint8_t> memory;
};

TEST_F(RunnerWatchTest, ARebuiltSetIsTakenOnceItHasSettled) {
    // Looks before frames 30, 60 and 90: the change before frame 40 is first
    // seen at 60 and taken at 90, when it has stood still for a look.
    ASSERT_EQ(run({"--watch"}, 40), 0) << errors;
    EXPECT_EQ(errors, "kelvoran-headless: before frame 90: ROM set reloaded\n");
    ASSERT_EQ(memory.size(), 65536u);
    EXPECT_EQ(memory[kMarker], 0xBB);

    // A change made just before a look is still not taken at that look.
    next = 0xCC;
    ASSERT_EQ(run({"--watch"}, 60), 0) << errors;
    EXPECT_EQ(errors, "kelvoran-headless: before frame 90: ROM set reloaded\n");
    EXPECT_EQ(memory[kMarker], 0xCC);
}

TEST_F(RunnerWatchTest, WithoutWatchTheRunKeepsItsSet) {
    ASSERT_EQ(run({}, 40), 0) << errors;
    EXPECT_EQ(errors, "");
    ASSERT_EQ(memory.size(), 65536u);
    EXPECT_EQ(memory[kMarker], 0xAA);
}

TEST_F(RunnerWatchTest, AFailedSetIsToldOnceAndTheOldProgramRunsOn) {
    // The rebuild leaves a program ROM short: nothing but the report, once.
    const std::string dump = roms.filePath("m.bin");
    RunnerHooks hooks;
    hooks.beforeFrame = [&](int64_t frame) {
        if (frame == 10) roms.write("zentomax.6j", std::vector<uint8_t>(100, 0));
    };
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(runHeadlessMain({"--rom-dir", roms.path(), "--frames", "150", "--watch", "--dump-memory", dump}, in, out,
                              err, hooks),
              0)
        << err.str();
    const std::string expected = "kelvoran-headless: before frame 60: ROM set not reloaded: Unable to read game ROM (" +
                                 roms.filePath("zentomax.6j") + ": file is 100 bytes, 4096 expected)\n";
    EXPECT_EQ(err.str(), expected);
    std::ifstream file(dump, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 65536u);
    EXPECT_EQ(bytes[kMarker], 0xAA);
}

TEST_F(RunnerWatchTest, BreakpointsFollowTheirLabelsIntoTheNewProgram) {
    // "spot" lies where the first program never goes; in the new one spot+2
    // is its loop (two NOPs in: 0x0007), where the moved breakpoint stops it.
    std::ofstream(roms.filePath("labels.txt")) << "spot: equ $0100\ngone: equ $0200\nlate: equ $0300\n";
    labelsAfter = "spot: equ $0005\nlate: equ $0300\n";
    ASSERT_EQ(run({"--watch", "--debug", "--labels", roms.filePath("labels.txt")}, 40,
                  "break spot+2\nbreak gone\nbreak late\nbreak 0x0050\ncontinue\ndelete 1\ncontinue\n"),
              0)
        << errors;
    EXPECT_NE(output.find("breakpoint 1 moved from 0x0102 to 0x0007 <spot+2>\n"
                          "breakpoint 2 at 0x0200 removed: its label is not in the new program\n"
                          "frame 90, stopped at 0x0007 <spot+2>: breakpoint 1\n"),
              std::string::npos)
        << output;
    // The one that kept its place, and the one by address with no label near, say nothing.
    EXPECT_EQ(output.find("breakpoint 3 moved"), std::string::npos) << output;
    EXPECT_EQ(output.find("breakpoint 4 "), output.rfind("breakpoint 4 ")) << output;
    EXPECT_EQ(memory[kMarker], 0xBB);
}

}  // namespace
