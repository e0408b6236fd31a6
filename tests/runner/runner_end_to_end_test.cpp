// kelvoran-headless end to end, on a ROM set of our own whose program ROM holds
// a small program (runner_program.asm): it counts frames at 0x4C00 and records
// the input byte at 0x5000 as seen in frame k at 0x4D00 + k.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "board/rom_set_fixture.h"
#include "emulator/emulator.h"
#include "headless_runner.h"
#include "romset/zip_maker.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RunnerEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> program = readFile(RUNNER_PROGRAM_PATH);
        ASSERT_FALSE(program.empty());
        program.resize(4096, 0x00);
        roms.write("zentomax.6e", program);
        std::string pattern = (fs::temp_directory_path() / "kelvoran-runner-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        outputs = pattern;
    }
    void TearDown() override { fs::remove_all(outputs); }

    std::string output(const std::string& name) const { return (outputs / name).string(); }
    void writeScript(const std::string& text) { std::ofstream(output("keys.txt")) << text; }

    // The runner in this process; its stderr text in `errors`.
    int run(std::vector<std::string> arguments) {
        std::ostringstream out, err;
        int code = runHeadlessMain(arguments, out, err);
        errors = err.str();
        return code;
    }
    std::vector<std::string> allOutputs(const std::string& suffix, int frames) {
        return {"--rom-dir",   roms.path(),           "--frames",      std::to_string(frames),
                "--input",     output("keys.txt"),    "--dump-memory", output("m" + suffix + ".bin"),
                "--wav",       output("s" + suffix + ".wav"), "--screenshot", output("p" + suffix + ".png")};
    }

    RomSetFixture roms;
    fs::path outputs;
    std::string errors;
};

TEST_F(RunnerEndToEndTest, SameRomsAndScriptGiveByteIdenticalOutputsOnEveryRun) {
    // Turbo on and off again on the way: the simulated clock must carry the run through it.
    writeScript("3 down 3\n5 down u\n9 up 3\n12 up u\n14 down r\n");
    // Two separate processes of the program itself, and one run inside this one.
    for (const char* suffix : {"1", "2"}) {
        std::string command = std::string("'") + KELVORAN_HEADLESS_PATH + "'";
        for (const std::string& argument : allOutputs(suffix, 20)) command += " '" + argument + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    ASSERT_EQ(run(allOutputs("3", 20)), 0) << errors;
    for (const char* prefix : {"m", "s", "p"}) {
        const char* extension = prefix[0] == 'm' ? ".bin" : prefix[0] == 's' ? ".wav" : ".png";
        std::vector<uint8_t> first = readFile(output(std::string(prefix) + "1" + extension));
        ASSERT_FALSE(first.empty()) << prefix;
        EXPECT_EQ(readFile(output(std::string(prefix) + "2" + extension)), first) << prefix;
        EXPECT_EQ(readFile(output(std::string(prefix) + "3" + extension)), first) << prefix;
    }
}

// The runner is a frontend of the frame core: its memory, sound and state
// after a script are what the core opened on the same set gives for the same
// inputs and reset set before the same frames.
TEST_F(RunnerEndToEndTest, OutputsAreTheFrameCoresForTheSameInputs) {
    writeScript("2 down left\n4 down 1\n5 up left\n7 down r\n7 up r\n9 up 1\n");
    ASSERT_EQ(run({"--rom-dir", roms.path(), "--frames", "12", "--input", output("keys.txt"), "--dump-memory",
                   output("m.bin"), "--wav", output("s.wav"), "--save-state", output("state.bin")}),
              0)
        << errors;
    std::string error;
    std::unique_ptr<Emulator> core = Emulator::open(roms.path(), &error);
    ASSERT_NE(core, nullptr) << error;
    std::vector<uint8_t> sound;
    for (int frame = 0; frame < 12; ++frame) {
        FrameInputs inputs = core->inputs();
        if (frame == 2) inputs.left = true;
        if (frame == 4) inputs.button1 = true;
        if (frame == 5) inputs.left = false;
        if (frame == 9) inputs.button1 = false;
        core->setInputs(inputs);
        if (frame == 7) core->reset();
        core->runFrame();
        const auto* samples = reinterpret_cast<const uint8_t*>(core->sound());
        sound.insert(sound.end(), samples, samples + Emulator::kSamplesPerFrame * 2);
    }
    EXPECT_EQ(readFile(output("m.bin")), std::vector<uint8_t>(core->memory(), core->memory() + 65536));
    const std::vector<uint8_t> wav = readFile(output("s.wav"));
    ASSERT_EQ(wav.size(), 44 + sound.size());
    EXPECT_TRUE(std::equal(sound.begin(), sound.end(), wav.begin() + 44));
    EXPECT_EQ(readFile(output("state.bin")), core->saveState());
}

TEST_F(RunnerEndToEndTest, DumpHoldsMemoryAfterTheLastFrameWithTheScriptedKeysSeenByTheProgram) {
    writeScript("# 3 held during frames 2 and 3\n2 down 3\n4 up 3\n6 down left\n6 down up\n8 down 2\n");
    ASSERT_EQ(run({"--rom-dir", roms.path(), "--frames", "10", "--input", output("keys.txt"), "--dump-memory",
                   output("m.bin")}),
              0)
        << errors;
    std::vector<uint8_t> memory = readFile(output("m.bin"));
    ASSERT_EQ(memory.size(), 65536u);
    std::vector<uint8_t> program = readFile(RUNNER_PROGRAM_PATH);
    EXPECT_TRUE(std::equal(program.begin(), program.end(), memory.begin())) << "the program ROM at 0x0000";
    // The frame interrupt after slice k is served in slice k + 1: ten frames, nine served.
    EXPECT_EQ(memory[0x4C00], 9);
    const uint8_t seen[10] = {0x00, 0xFF, 0xDF, 0xDF, 0xFF, 0xFF, 0xFC, 0xFC, 0xFC, 0xFC};
    for (int frame = 1; frame < 10; ++frame) EXPECT_EQ(memory[0x4D00 + frame], seen[frame]) << "frame " << frame;
    EXPECT_EQ(memory[0x5000], 0xFC);
    EXPECT_EQ(memory[0x5040], 0xBF);
    EXPECT_EQ(memory[0x4C03], 0xBF) << "the program read the second input byte";
    EXPECT_EQ(memory[0x4000], 9) << "tile code written through video memory";
    EXPECT_EQ(memory[0xC000], 9) << "and its mirror";
}

TEST_F(RunnerEndToEndTest, ResetKeyRestartsTheProgramAndEscapeEndsTheRunBeforeItsFrame) {
    writeScript("4 down r\n4 up r\n7 down escape\n");
    ASSERT_EQ(run({"--rom-dir", roms.path(), "--frames", "30", "--input", output("keys.txt"), "--dump-memory",
                   output("m.bin"), "--wav", output("s.wav")}),
              0)
        << errors;
    std::vector<uint8_t> memory = readFile(output("m.bin"));
    ASSERT_EQ(memory.size(), 65536u);
    // Frames 0-6 ran; the reset before frame 4 cleared the count, slices 5 and 6 counted again.
    EXPECT_EQ(memory[0x4C00], 2);
    // The sound went to the file as it was mixed; its header, written for 30
    // frames, now says seven.
    const std::vector<uint8_t> wav = readFile(output("s.wav"));
    ASSERT_EQ(wav.size(), 44u + 7 * 800 * 2);
    auto read32 = [&](size_t at) {
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | static_cast<uint32_t>(wav[at + 3]) << 24;
    };
    EXPECT_EQ(read32(4), 36u + 7 * 800 * 2);
    EXPECT_EQ(read32(40), 7u * 800 * 2);
}

// The keys of a script are the run's own business: a reset or turbo says
// nothing on stderr (the program shows such notices on its screen).
TEST_F(RunnerEndToEndTest, ScriptedResetAndTurboSayNothing) {
    writeScript("2 down r\n2 up r\n3 down u\n5 up u\n");
    testing::internal::CaptureStderr();
    const int code = run({"--rom-dir", roms.path(), "--frames", "8", "--input", output("keys.txt")});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << errors;
    EXPECT_EQ(said + errors, "");
}

TEST_F(RunnerEndToEndTest, SoundAndPictureFilesHoldTheRun) {
    ASSERT_EQ(run({"--rom-dir", roms.path(), "--frames", "4", "--wav", output("s.wav"), "--screenshot",
                   output("p.png")}),
              0)
        << errors;
    std::vector<uint8_t> wav = readFile(output("s.wav"));
    ASSERT_EQ(wav.size(), 44u + 4 * 800 * 2);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The first frame's voices start only at its end; the later frames are heard.
    bool sound = false;
    for (size_t i = 44 + 800 * 2; i < wav.size(); ++i) sound = sound || wav[i] != 0;
    EXPECT_TRUE(sound);
    std::vector<uint8_t> png = readFile(output("p.png"));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin() + 1, png.begin() + 4), (std::vector<uint8_t>{'P', 'N', 'G'}));
}

// Without --wav the frames' sound is not made, only moved past: the state saved
// after such a run is the one a run writing the sound saves, and a run that
// starts from it writes the sound the longer run goes on to write.
TEST_F(RunnerEndToEndTest, ARunWithoutSoundFileSavesTheStateOfARunWithOne) {
    // Each run in a process of its own: the CPU's cycle count is process-wide
    // and goes into the state.
    auto run = [](const std::vector<std::string>& arguments) {
        std::string command = std::string("'") + KELVORAN_HEADLESS_PATH + "'";
        for (const std::string& argument : arguments) command += " '" + argument + "'";
        return std::system(command.c_str());
    };
    const std::string r = roms.path();
    ASSERT_EQ(run({"--rom-dir", r, "--frames", "12", "--save-state", output("quiet.state")}), 0);
    ASSERT_EQ(run({"--rom-dir", r, "--frames", "12", "--wav", output("heard.wav"), "--save-state",
                   output("heard.state")}),
              0);
    const std::vector<uint8_t> quiet = readFile(output("quiet.state"));
    ASSERT_FALSE(quiet.empty());
    EXPECT_EQ(quiet, readFile(output("heard.state")));

    ASSERT_EQ(run({"--rom-dir", r, "--frames", "20", "--wav", output("whole.wav")}), 0);
    ASSERT_EQ(run({"--rom-dir", r, "--frames", "8", "--load-state", output("quiet.state"), "--wav",
                   output("rest.wav")}),
              0);
    const std::vector<uint8_t> whole = readFile(output("whole.wav"));
    const std::vector<uint8_t> rest = readFile(output("rest.wav"));
    constexpr size_t kHeader = 44, kFrameBytes = 800 * 2;
    ASSERT_EQ(whole.size(), kHeader + 20 * kFrameBytes);
    ASSERT_EQ(rest.size(), kHeader + 8 * kFrameBytes);
    const std::vector<uint8_t> lastEight(whole.begin() + kHeader + 12 * kFrameBytes, whole.end());
    EXPECT_EQ(std::vector<uint8_t>(rest.begin() + kHeader, rest.end()), lastEight);
    EXPECT_NE(lastEight, std::vector<uint8_t>(lastEight.size(), 0)) << "the voice is heard in those frames";
}

TEST_F(RunnerEndToEndTest, FailuresSayWhatAndWhereAndGiveANonZeroExit) {
    roms.remove("82s126.1m");
    EXPECT_EQ(run({"--rom-dir", roms.path(), "--frames", "3", "--dump-memory", output("m.bin")}), 1);
    EXPECT_EQ(errors, "kelvoran-headless: Error opening sound ROM\n" + roms.filePath("82s126.1m") +
                          ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(output("m.bin"))) << "nothing is written after a failed start-up";

    writeScript("1 down 3\n2 hold 3\n");
    EXPECT_EQ(run({"--input", output("keys.txt")}), 2);
    EXPECT_EQ(errors, "kelvoran-headless: " + output("keys.txt") + ": line 2: 'hold' is neither 'down' nor 'up'\n");
    EXPECT_EQ(run({"--input", output("missing.txt")}), 2);
    EXPECT_EQ(errors, "kelvoran-headless: cannot read input script: cannot open " + output("missing.txt") +
                          ": No such file or directory\n");
    EXPECT_EQ(run({"--frames", "ten"}), 2);
    EXPECT_EQ(errors, "kelvoran-headless: --frames wants a whole number from 0 to 1000000, not 'ten' (--help for usage)\n");

    // An output that cannot be written fails before the first frame (this run
    // would otherwise take minutes), and what was already opened is removed.
    roms.write("82s126.1m", RomSetFixture::defaultContents("82s126.1m"));
    const std::string unwritable = (outputs / "no-such-dir" / "p.png").string();
    EXPECT_EQ(run({"--rom-dir", roms.path(), "--frames", "1000000", "--dump-memory", output("m.bin"),
                   "--screenshot", unwritable}),
              1);
    EXPECT_EQ(errors, "kelvoran-headless: cannot open " + unwritable + " for writing: No such file or directory\n");
    EXPECT_FALSE(fs::exists(output("m.bin")));
}

TEST_F(RunnerEndToEndTest, ProgramStoppedOnAnUnrecognisedInstructionIsToldOnceAndFailsAStrictRun) {
    // A few NOPs, then ED 00; the frame interrupt stays off.
    std::vector<uint8_t> program = {0xF3, 0x00, 0x00, 0xED, 0x00};
    program.resize(4096, 0x00);
    roms.write("zentomax.6e", program);
    const std::string told = "kelvoran-headless: the program stopped at 0x0003 on an unrecognised instruction: ED 00\n";

    EXPECT_EQ(run({"--rom-dir", roms.path(), "--frames", "5", "--dump-memory", output("m.bin")}), 0);
    EXPECT_EQ(errors, told);
    EXPECT_EQ(run({"--rom-dir", roms.path(), "--frames", "5", "--dump-memory", output("m.bin"), "--strict"}), 3);
    EXPECT_EQ(errors, told);
    EXPECT_EQ(readFile(output("m.bin")).size(), 65536u) << "the outputs are still written";

    // A program that runs normally passes a strict run quietly.
    roms.write("zentomax.6e", [] {
        std::vector<uint8_t> idle = {0x18, 0xFE};  // JR $
        idle.resize(4096, 0x00);
        return idle;
    }());
    EXPECT_EQ(run({"--rom-dir", roms.path(), "--frames", "5", "--strict"}), 0);
    EXPECT_EQ(errors, "");
}

// The same set zipped (in a top folder, names in upper case) runs the same
// frames to the same bytes; a broken archive fails like a broken folder.
TEST_F(RunnerEndToEndTest, AZippedRomSetRunsLikeTheFolder) {
    writeScript("3 down 3\n9 up 3\n");
    std::vector<ZipMember> members;
    for (const auto& file : RomSetFixture::kFiles) {
        std::string name = file.name;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        members.push_back({"Runner Set/" + name, roms.contents(file.name)});
    }
    const std::string zipPath = output("set.zip");
    writeZip(zipPath, members);

    auto arguments = [&](const std::string& romSet, const std::string& suffix) {
        return std::vector<std::string>{"--rom-dir", romSet, "--frames", "20", "--input", output("keys.txt"),
                                        "--dump-memory", output("m" + suffix + ".bin"), "--screenshot",
                                        output("p" + suffix + ".png")};
    };
    ASSERT_EQ(run(arguments(roms.path(), "folder")), 0) << errors;
    ASSERT_EQ(run(arguments(zipPath, "zip")), 0) << errors;
    EXPECT_EQ(readFile(output("mzip.bin")), readFile(output("mfolder.bin")));
    EXPECT_EQ(readFile(output("pzip.png")), readFile(output("pfolder.png")));

    members.pop_back();  // the colour lookup PROM
    writeZip(zipPath, members);
    EXPECT_EQ(run(arguments(zipPath, "broken")), 1);
    EXPECT_EQ(errors, "kelvoran-headless: error opening color lookup ROM\n" + zipPath +
                          ": 82s126.4a: not in the archive\n");
}

}  // namespace

namespace {

// A run that fails, however it fails, leaves every file it was to write as
// it was, and nothing beside them.
TEST_F(RunnerEndToEndTest, AFailedRunLeavesEveryExistingOutputAsItWas) {
    const std::vector<std::string> targets = {output("a.wav"), output("b.png"), output("c.bin"), output("d.state")};
    for (const std::string& target : targets) std::ofstream(target) << "precious " << target;
    std::ofstream(output("bad.state")) << "not a state";
    const std::vector<std::string> outputOptions = {"--wav",         targets[0], "--screenshot", targets[1],
                                                    "--dump-memory", targets[2], "--save-state", targets[3]};
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    const Case cases[] = {
        {{"--rom-dir", "/nonexistent"}, 1},
        {{"--rom-dir", roms.path(), "--load-state", output("bad.state")}, 2},
        {{"--rom-dir", roms.path(), "--load-state", output("missing.state")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), outputOptions.begin(), outputOptions.end());
        EXPECT_EQ(run(arguments), c.exitCode) << errors;
        for (const std::string& target : targets) {
            const std::vector<uint8_t> bytes = readFile(target);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "precious " + target);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(outputs), fs::directory_iterator()), 5) << "no temporaries left";
    }
}

// No output may land on an input or on another output, however the path is spelt.
TEST_F(RunnerEndToEndTest, TwoOptionsNamingOneFileAreRefused) {
    fs::create_directories(outputs / "sub");
    writeScript("1 down 3\n");
    std::ofstream(output("s.state")) << "a state";
    std::ofstream(output("x.wav")) << "x";
    fs::create_hard_link(output("x.wav"), output("hard.wav"));
    const std::string rom = roms.filePath("zentomax.6e");
    const std::vector<uint8_t> romBefore = readFile(rom);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--wav", output("x.wav"), "--dump-memory", output("sub/../x.wav")}, "--dump-memory and --wav"},
        {{"--wav", output("new.wav"), "--save-state", output("./new.wav")}, "--wav and --save-state"},
        {{"--wav", output("s.state"), "--load-state", output("s.state")}, "--load-state and --wav"},
        {{"--screenshot", output("hard.wav"), "--wav", output("x.wav")}, "--screenshot and --wav"},
        {{"--input", output("keys.txt"), "--dump-memory", output("keys.txt")}, "--input and --dump-memory"},
        {{"--dump-memory", rom}, "--rom-dir and --dump-memory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--rom-dir", roms.path()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(run(arguments), 2);
        EXPECT_NE(errors.find(c.message + " name the same file"), std::string::npos) << errors;
    }
    EXPECT_EQ(readFile(output("x.wav")), std::vector<uint8_t>{'x'});
    EXPECT_EQ(readFile(rom), romBefore);
    EXPECT_FALSE(fs::exists(output("new.wav")));
}

// A device, a FIFO or a folder is never replaced by an output; a link is
// followed to its file.
TEST_F(RunnerEndToEndTest, OutputsReplaceOnlyRegularFilesAndFollowLinks) {
    ASSERT_EQ(mkfifo(output("pipe.wav").c_str(), 0600), 0);
    const std::pair<const char*, std::string> refused[] = {
        {"--save-state", "/dev/null"},
        {"--wav", output("pipe.wav")},
        {"--dump-memory", outputs.string()},
    };
    for (const auto& [option, target] : refused) {
        EXPECT_EQ(run({"--rom-dir", roms.path(), "--frames", "1000000", option, target}), 1) << option;
        EXPECT_NE(errors.find("not a regular file"), std::string::npos) << errors;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_fifo(output("pipe.wav")));

    std::ofstream(output("real.bin")) << "old";
    fs::create_symlink(output("real.bin"), output("link.bin"));
    ASSERT_EQ(run({"--rom-dir", roms.path(), "--frames", "2", "--dump-memory", output("link.bin")}), 0) << errors;
    EXPECT_TRUE(fs::is_symlink(output("link.bin")));
    EXPECT_EQ(readFile(output("real.bin")).size(), 65536u);
}

// SIGTERM (likewise SIGINT and SIGHUP) ends a long run cleanly: the frames so
// far, a WAV header that says exactly how much it holds, the other outputs
// written, and the conventional exit code.
TEST_F(RunnerEndToEndTest, ASignalEndsTheRunWithCompleteOutputs) {
    const std::string wav = output("long.wav");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(KELVORAN_HEADLESS_PATH, KELVORAN_HEADLESS_PATH, "--rom-dir", roms.path(), "--frames", "1000000",
              "--wav", wav.c_str(), "--dump-memory", output("m.bin").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait (for at most a minute) until its temporary holds some sound.
    const std::string temporary = (outputs / ("." + fs::path(wav).filename().string() + "." +
                                              std::to_string(child) + ".tmp")).string();
    auto heard = [&] {
        std::error_code error;
        const auto size = fs::file_size(temporary, error);
        return !error && size > 44 + 100 * 1600;
    };
    for (int i = 0; i < 6000 && !heard(); ++i) usleep(10000);
    ASSERT_FALSE(fs::exists(wav)) << "the target appears only when the run ends";
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

    const std::vector<uint8_t> bytes = readFile(wav);
    ASSERT_GT(bytes.size(), 44u + 100 * 1600);
    auto read32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(read32(40), bytes.size() - 44) << "the header says what the file holds";
    EXPECT_EQ(read32(4), bytes.size() - 8);
    EXPECT_EQ((bytes.size() - 44) % 1600, 0u) << "whole frames";
    EXPECT_EQ(readFile(output("m.bin")).size(), 65536u);
    EXPECT_FALSE(fs::exists(temporary));
}

}  // namespace
