// Replay links in kelvoran-headless on our game: a key script's run written
// as a link and the link played back give the same picture, memory and video;
// a bad link, in every way one goes wrong, is refused with its reason and
// nothing written. The program refuses the same links before its window opens.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/rom_set_fixture.h"
#include "headless_runner.h"
#include "recording/replay_link.h"
#include "state/quick_slot.h"
#include "video_file/ffmpeg_tools.h"

namespace {

namespace fs = std::filesystem;

// The size of the picture area the video is compared on. A screenshot may have more rows than
// these 288; the rows after them are left out of the comparison.
constexpr int kWidth = 224, kPlayfieldRows = 288;

// Gives an empty string for a file that cannot be opened, so a missing output shows up as a failed
// comparison and not as an exception.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The identity a link must carry to be accepted on this set. It comes from the CRC32 of the set's
// ROM files, taken in the board's own order, so changing one ROM's contents changes it; call this
// after the set has its final files.
uint32_t identityOf(const std::string& romSet) {
    const Board board(romSet.c_str());
    state::RomSetIdentity identity{};
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = board.romFiles[i].crc32;
    return replaySetIdentity(state::identityTag(identity));
}

// A coin, a start, then the stick and the fire button in turn, often.
std::string playedScript(int frames) {
    // Lines are not written in frame order: for i = 0 the stick gives "200 down left" and "209 up
    // left", and the button's "202 down 2" and "204 up 2" follow.
    std::ostringstream script;
    script << "10 down 3\n11 up 3\n30 down 1\n31 up 1\n";
    const char* sticks[] = {"left", "right", "up", "down"};
    // Presses start 17 to 27 frames apart and last 9 to 13 frames, so one direction is up before
    // the next goes down: left is held from 200 to 209, right from 217 to 227, and up starts at
    // 235. Stopping at frame + 20 < frames keeps the last release inside the run.
    for (int frame = 200, i = 0; frame + 20 < frames; frame += 17 + i % 11, ++i) {
        script << frame << " down " << sticks[i % 4] << "\n" << frame + 9 + i % 5 << " up " << sticks[i % 4] << "\n";
        if (i % 3 == 0) script << frame + 2 << " down 2\n" << frame + 4 << " up 2\n";
    }
    return script.str();
}

// Runs the runner inside this process on the game's ROM set, with a temporary folder per test.
// Tests count the files in that folder, so whatever a helper leaves there matters to them.
class RunnerReplayTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvoran-runner-replay-XXXXXX").string();
        // mkdtemp overwrites the X's in place, which is why the pattern is a writable string and
        // is read back as the folder's name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string path(const std::string& name) const { return (folder / name).string(); }

    // Puts the game's --rom-dir in front of the arguments, so a test on another set has to call
    // runHeadlessMain itself. Each call replaces `errors`; read it before the next run.
    int run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--rom-dir", KELVORAN_GAME_ROM_DIR});
        std::ostringstream out, err;
        const int code = runHeadlessMain(arguments, out, err);
        errors = err.str();
        return code;
    }
    // The link of a key script's run, with its screenshot and memory as NAME.png and NAME.bin.
    std::string linkOfScript(const std::string& script, int frames, const std::string& name,
                             std::vector<std::string> more = {}) {
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the runner opens it.
        std::ofstream(path(name + ".keys")) << script;
        std::vector<std::string> arguments = {"--frames", std::to_string(frames), "--input", path(name + ".keys"),
                                              "--replay-link", path(name + ".link"), "--screenshot",
                                              path(name + ".png"), "--dump-memory", path(name + ".bin")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        // EXPECT and not ASSERT, because a gtest ASSERT can't be used in a function that returns a
        // value.
        EXPECT_EQ(run(arguments), 0) << errors;
        std::string text = readText(path(name + ".link"));
        // The link file is the link and one newline. The newline is taken off so that the text can
        // be put after a URL, cut or altered by the callers.
        EXPECT_EQ(text.back(), '\n');
        text.pop_back();
        return text;
    }

    fs::path folder;
    std::string errors;
};

// The key script's run is the reference: its picture and memory are compared with those of the
// link played from a URL, and its picture again with the link read from a file.
TEST_F(RunnerReplayTest, ALinkPlaysItsKeyScriptsRunAndRendersItToVideo) {
    constexpr int kFrames = 900;
    const std::string text = linkOfScript(playedScript(kFrames), kFrames, "keys");
    EXPECT_LT(text.size(), 1000u) << "fifteen seconds of play in a short link";

    // The whole link, its own length; and again as the text alone, from a file.
    std::vector<std::string> arguments = {"--playback", "https://example.org/kelvoran/#replay=" + text,
                                          "--screenshot", path("link.png"), "--dump-memory", path("link.bin"),
                                          "--replay-link", path("again.link")};
    // Without ffmpeg the playback still runs, just with no --video, so the picture, memory and
    // link checks don't depend on it.
    const bool video = ffmpeg_tools::available();
    if (video) arguments.insert(arguments.end(), {"--video", path("link.mp4")});
    ASSERT_EQ(run(arguments), 0) << errors;
    EXPECT_EQ(ffmpeg_tools::readBytes(path("link.png")), ffmpeg_tools::readBytes(path("keys.png")));
    EXPECT_EQ(ffmpeg_tools::readBytes(path("link.bin")), ffmpeg_tools::readBytes(path("keys.bin")));
    EXPECT_EQ(readText(path("again.link")), text + "\n") << "played back, the same link again";
    ASSERT_EQ(run({"--playback", path("keys.link"), "--screenshot", path("file.png")}), 0) << errors;
    EXPECT_EQ(ffmpeg_tools::readBytes(path("file.png")), ffmpeg_tools::readBytes(path("keys.png")));

    // The skip stands after the checks that need no video; moved further up, it would drop them on
    // a machine without ffmpeg.
    if (!video) GTEST_SKIP() << ffmpeg_tools::kMissing;
    auto streams = ffmpeg_tools::probeStreams(path("link.mp4"));
    // Counts the packets in the video stream, one for each of the 900 frames, so a dropped or
    // doubled frame is noticed.
    EXPECT_EQ(streams["video"]["nb_read_packets"], std::to_string(kFrames));
    // The video's last frame is the key script's last picture.
    const std::vector<uint8_t> shot = ffmpeg_tools::decodeFrameRgb(path("keys.png"), 0, path("shot.rgb"));
    ASSERT_GE(shot.size(), size_t(kWidth * kPlayfieldRows * 3));
    std::vector<uint32_t> pixels(kWidth * kPlayfieldRows);
    // Packs three bytes into one 0xRRGGBB value: 0x12, 0x34, 0x56 become 0x123456.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(shot[3 * i]) << 16 | uint32_t(shot[3 * i + 1]) << 8 | shot[3 * i + 2];
    // Frames are numbered from 0, so the last of 900 is 899.
    const std::vector<uint8_t> last = ffmpeg_tools::decodeFrameRgb(path("link.mp4"), kFrames - 1, path("last.rgb"));
    // Video compression loses detail, so the frames are held to a minimum likeness and not to
    // equal bytes. The picture is first enlarged three times, to the video's size.
    EXPECT_GE(ffmpeg_tools::psnr(last, ffmpeg_tools::scaledRgb(pixels.data(), kWidth, kPlayfieldRows, 3)), 28);
}

// A run from a saved state: the link carries the state, and the inputs the
// state held are let go where the run let them go.
TEST_F(RunnerReplayTest, ALinkFromAStateStartsThere) {
    // Left goes down at 250 and has no "up", so it is still held when the state is saved after 300
    // frames. That gives the next script's "5 up left" something to release.
    std::ofstream(path("first.keys")) << "10 down 3\n11 up 3\n30 down 1\n31 up 1\n250 down left\n";
    ASSERT_EQ(run({"--frames", "300", "--input", path("first.keys"), "--save-state", path("start.state")}), 0)
        << errors;
    const std::string text = linkOfScript("5 up left\n20 down right\n60 down 2\n61 up 2\n", 200, "later",
                                          {"--load-state", path("start.state")});
    ASSERT_EQ(run({"--playback", text, "--screenshot", path("link.png"), "--dump-memory", path("link.bin")}), 0)
        << errors;
    EXPECT_EQ(ffmpeg_tools::readBytes(path("link.png")), ffmpeg_tools::readBytes(path("later.png")));
    EXPECT_EQ(ffmpeg_tools::readBytes(path("link.bin")), ffmpeg_tools::readBytes(path("later.bin")));
    std::string error;
    const auto replay = decodeReplay(text, &error);
    ASSERT_TRUE(replay) << error;
    // Equal pictures alone would not show where the start came from; this checks that the state
    // travels in the link itself.
    EXPECT_FALSE(replay->startState.empty());
}

// Each refused with exit code 2 and its reason; the existing output as it
// was, nothing new beside it.
TEST_F(RunnerReplayTest, BadLinksAreRefusedAndWriteNothing) {
    const std::string good = linkOfScript("10 down 3\n11 up 3\n", 100, "good");
    // Leaves good.link as the one file in the folder. It is needed below as an existing file for
    // --input and --load-state, and the file count in the loop relies on the others being gone.
    for (const char* name : {"good.keys", "good.png", "good.bin"}) fs::remove(path(name));
    std::ofstream(path("old.png")) << "old";
    std::string altered = good;
    // Picks R where the character is already Q, so the text really changes whatever it held.
    altered[good.size() / 2] = altered[good.size() / 2] == 'Q' ? 'R' : 'Q';
    std::string error;
    Replay other = *decodeReplay(good, &error);
    // Flipping the lowest bit names a different set. The replay is then encoded afresh, so its
    // checksum matches and the set is the one thing left to refuse; a second ^ 1 in the expected
    // message gives back the real set.
    other.romSet ^= 1;
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each case spoils one thing about the link or its options, so the message shows which check
    // refused it. The long text is one character over the limit.
    const Case cases[] = {
        {"cut short", {"--playback", good.substr(0, good.size() - 6)}, "is cut short"},
        {"one character altered", {"--playback", altered}, "its checksum does not match"},
        {"too long", {"--playback", std::string(kMaxReplayText + 1, 'A')}, "is too long"},
        {"a later version", {"--playback", replayText(other.romSet, kReplayStored, {}, 9)}, "of a later format (version 9)"},
        {"another set", {"--playback", encodeReplay(other)},
         "not on this one (" + replaySetName(other.romSet ^ 1) + "): open ROM set " + replaySetName(other.romSet)},
        {"no link and no file", {"--playback", path("none.link")}, "is neither a replay link nor a file holding one"},
        {"with --input", {"--playback", good, "--input", path("good.link")}, "--input and --playback cannot"},
        {"with --load-state", {"--playback", good, "--load-state", path("good.link")}, "--playback and --load-state"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // One output that exists and one that does not: the first must keep its contents, the
        // second must not appear.
        arguments.insert(arguments.end(), {"--screenshot", path("old.png"), "--replay-link", path("new.link")});
        EXPECT_EQ(run(arguments), 2) << c.what;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ": one line";
        EXPECT_EQ(readText(path("old.png")), "old") << c.what;
        // The two files are good.link and old.png. A third would be new.link or a leftover
        // temporary.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << c.what;
    }
}

// A link's writes go into memory before their frame: on a program that
// counts frames at 0x4C00, one setting the count before frame 5 moves it on
// from there; one past what the program touches stays.
TEST_F(RunnerReplayTest, ALinksWritesGoInBeforeTheirFrame) {
    RomSetFixture roms;
    std::vector<uint8_t> program = ffmpeg_tools::readBytes(RUNNER_PROGRAM_PATH);
    ASSERT_FALSE(program.empty());
    // The program is shorter than its ROM, so zeros fill it up to 4096 bytes.
    program.resize(4096, 0x00);
    roms.write("zentomax.6e", program);
    // The identity is taken after the program ROM is written, since its CRC is part of it; taken
    // earlier, the link would be refused as one for another set.
    Replay replay{.romSet = identityOf(roms.path()), .frames = 10};
    // Each write is a frame, an address and the bytes to put there; the second covers 0x4E80 and
    // 0x4E81.
    replay.writes = {{5, 0x4C00, {100}}, {5, 0x4E80, {0xAB, 0xCD}}};
    std::ostringstream out, err;
    ASSERT_EQ(runHeadlessMain({"--rom-dir", roms.path(), "--playback", encodeReplay(replay), "--dump-memory",
                               path("m.bin"), "--replay-link", path("again.link")},
                              out, err),
              0)
        << err.str();
    const std::vector<uint8_t> memory = ffmpeg_tools::readBytes(path("m.bin"));
    ASSERT_EQ(memory.size(), 65536u);
    // The interrupt raised at the end of a frame is counted in the next one. Frames 5 to 9 count
    // once each on top of the 100, giving 105; without the write the count would be 9.
    EXPECT_EQ(memory[0x4C00], 105) << "five frames after the count was set to 100";
    EXPECT_EQ(memory[0x4E80], 0xAB);
    EXPECT_EQ(memory[0x4E81], 0xCD);
    std::string error;
    EXPECT_EQ(decodeReplay(readText(path("again.link")), &error), replay) << "played back, the same writes kept";
}

#ifdef KELVORAN_PROGRAM_PATH
// The program refuses them before its window opens: exit code 1, the reason.
TEST_F(RunnerReplayTest, TheProgramRefusesBadLinksBeforeItsWindowOpens) {
    // Runs in the runner first, to get a good link for the same ROM set the program is given
    // below.
    const std::string good = linkOfScript("10 down 3\n11 up 3\n", 100, "good");
    std::string error;
    Replay other = *decodeReplay(good, &error);
    // Makes sure the link names the game's own set before the bit is flipped; otherwise the
    // changed link might not be for another set at all.
    ASSERT_EQ(other.romSet, identityOf(KELVORAN_GAME_ROM_DIR));
    other.romSet ^= 1;
    struct Case {
        std::string link;
        std::string message;
    };
    const Case cases[] = {
        {"https://example.org/#replay=" + good.substr(0, good.size() / 2), "the replay link is cut short"},
        {encodeReplay(other), "this replay was played on ROM set " + replaySetName(other.romSet)},
    };
    for (const Case& c : cases) {
        // HOME points at the test folder and the XDG folders are empty, so the user's own settings
        // are not used. The dummy SDL drivers need no screen or sound device. A program that
        // accepts the link and keeps running is ended by timeout, whose exit code 124 then fails
        // the check for 1.
        const std::string command = "HOME=" + ffmpeg_tools::quoted(folder.string()) +
                                    " XDG_CONFIG_HOME= XDG_DATA_HOME= SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                    "timeout 10 " + ffmpeg_tools::quoted(KELVORAN_PROGRAM_PATH) + " " +
                                    ffmpeg_tools::quoted(KELVORAN_GAME_ROM_DIR) + " --playback " +
                                    ffmpeg_tools::quoted(c.link) + " 2>" + ffmpeg_tools::quoted(path("err.txt"));
        const int status = std::system(command.c_str());
        // std::system gives a wait status, not an exit code; a shell ended by a signal counts as
        // -1.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.message;
        const std::string said = readText(path("err.txt"));
        // rfind from position 0 finds the text only at the very start, so nothing may be printed
        // before the heading and its reason.
        EXPECT_EQ(said.rfind("kelvoran: cannot play back the replay link\n" + c.message, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    }
}
#endif

}  // namespace
