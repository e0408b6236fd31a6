// A saved state through kelvoran-headless on the demo ROM set, with keys
// pressed before and after the save: A frames and --save-state, then
// --load-state and B frames, against one straight run of A + B frames. The
// memory, the sound of the last B frames and the picture above the
// frame-rate line must all be the same.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "video/png_reader.h"

namespace fs = std::filesystem;

namespace {

// The save falls after frame 150 and the unbroken run ends after frame 270, so frame n of the
// second half is frame 150 + n of the whole.
constexpr int kFramesA = 150;
constexpr int kFramesB = 120;
constexpr size_t kWavHeader = 44;
// Sound per frame: 800 samples of two bytes, so 120 frames take 192000 bytes after the header.
constexpr size_t kBytesPerFrame = 800 * 2;
// The digits of the readout start at row 288 of the picture, so a comparison of rows 0 to 287
// leaves them out.
constexpr int kPlayfieldRows = 288;

// A file that cannot be opened gives an empty vector and no error, so the comparisons rely on the
// exit codes asserted before them.
std::vector<uint8_t> contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StateRoundTrip : public testing::Test {
protected:
    // Each test gets a folder named after itself. It is emptied before the test and not after it,
    // so a file left by an earlier run cannot satisfy or upset a check, and the last run's files
    // stay for inspection.
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              (std::string("kelvoran_state_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // The stream is a temporary: it is flushed and closed at the end of the statement, before the
    // runner opens the file.
    void script(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    // The arguments go through the shell as they are, so file names must come quoted from path().
    // Every call overwrites stderr.txt, which therefore holds the messages of the latest run only.
    // The result is what std::system returns; the tests only compare it with 0.
    int run(const std::string& arguments) {
        const std::string command = std::string("\"") + KELVORAN_HEADLESS + "\" --rom-dir \"" +
                                    KELVORAN_DEMO_ROM_DIR + "\" " + arguments + " 2>\"" +
                                    (dir / "stderr.txt").string() + "\"";
        return std::system(command.c_str());
    }
    std::string path(const char* name) const { return "\"" + (dir / name).string() + "\""; }

    fs::path dir;
};

TEST_F(StateRoundTrip, LoadedRunMatchesTheUnbrokenRun) {
    // Right is held across the save; key 1 (voice 0) sounds in the first half
    // and is let go in the second, where key 2 and left come in.
    script("first.txt", "10 down 1\n40 down right\n");
    // These frame numbers count from the load. In whole.txt the same events come 150 later: 20 up
    // 1 becomes 170 up 1, and 90 up 2 becomes 240 up 2. Changing kFramesA means shifting those
    // lines too.
    script("second.txt", "20 up 1\n30 down 2\n50 up right\n60 down left\n90 up 2\n");
    script("whole.txt", "10 down 1\n40 down right\n170 up 1\n180 down 2\n200 up right\n210 down left\n240 up 2\n");

    ASSERT_EQ(run("--frames " + std::to_string(kFramesA + kFramesB) + " --input " + path("whole.txt") +
                  " --dump-memory " + path("whole.bin") + " --wav " + path("whole.wav") + " --screenshot " +
                  path("whole.png")),
              0);
    // This run never sees the second script; the state file is all it hands on to the next run.
    ASSERT_EQ(run("--frames " + std::to_string(kFramesA) + " --input " + path("first.txt") + " --save-state " +
                  path("middle.state")),
              0);
    ASSERT_EQ(run("--frames " + std::to_string(kFramesB) + " --input " + path("second.txt") + " --load-state " +
                  path("middle.state") + " --dump-memory " + path("second.bin") + " --wav " + path("second.wav") +
                  " --screenshot " + path("second.png")),
              0);

    EXPECT_EQ(contentOf(dir / "second.bin"), contentOf(dir / "whole.bin"));

    const std::vector<uint8_t> whole = contentOf(dir / "whole.wav");
    const std::vector<uint8_t> second = contentOf(dir / "second.wav");
    // The sizes, 432044 and 192044 bytes, are asserted first because the iterator arithmetic below
    // would leave the vectors if a file were shorter.
    ASSERT_EQ(whole.size(), kWavHeader + (kFramesA + kFramesB) * kBytesPerFrame);
    ASSERT_EQ(second.size(), kWavHeader + kFramesB * kBytesPerFrame);
    const std::vector<uint8_t> wholeTail(whole.end() - kFramesB * kBytesPerFrame, whole.end());
    const std::vector<uint8_t> secondSound(second.begin() + kWavHeader, second.end());
    // Compared inside EXPECT_TRUE so that a failure prints the message, not two vectors of 192000
    // bytes.
    EXPECT_TRUE(wholeTail == secondSound) << "the sound after the load differs from the unbroken run's";
    // Two silent stretches would also be equal, so at least one byte must differ from zero.
    EXPECT_NE(std::count(secondSound.begin(), secondSound.end(), 0), static_cast<long>(secondSound.size()));

    RgbImage wholePicture, secondPicture;
    ASSERT_TRUE(readRgbPng((dir / "whole.png").string(), &wholePicture));
    ASSERT_TRUE(readRgbPng((dir / "second.png").string(), &secondPicture));
    // With different widths the same byte offset would mean different pixels.
    ASSERT_EQ(secondPicture.width, wholePicture.width);
    const size_t playfieldBytes = static_cast<size_t>(wholePicture.width) * kPlayfieldRows * 3;
    EXPECT_TRUE(std::equal(wholePicture.rgb.begin(), wholePicture.rgb.begin() + playfieldBytes,
                           secondPicture.rgb.begin()))
        << "the picture after the load differs from the unbroken run's";
}

TEST_F(StateRoundTrip, StateLoadedAndSavedAgainIsTheSameFile) {
    ASSERT_EQ(run("--frames 75 --save-state " + path("a.state")), 0);
    // With no frame run between load and save, a value that is lost or altered on the way in or
    // out shows up as a differing byte.
    ASSERT_EQ(run("--frames 0 --load-state " + path("a.state") + " --save-state " + path("b.state")), 0);
    EXPECT_EQ(contentOf(dir / "b.state"), contentOf(dir / "a.state"));
}

TEST_F(StateRoundTrip, RefusedStateEndsTheRunWithItsReason) {
    ASSERT_EQ(run("--frames 5 --save-state " + path("a.state")), 0);
    std::vector<uint8_t> bytes = contentOf(dir / "a.state");
    // The total size stored in the header still counts the ten bytes cut off here.
    bytes.resize(bytes.size() - 10);
    std::ofstream(dir / "short.state", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_NE(run("--frames 5 --load-state " + path("short.state") + " --dump-memory " + path("m.bin")), 0);
    const std::vector<uint8_t> message = contentOf(dir / "stderr.txt");
    const std::string text(message.begin(), message.end());
    EXPECT_NE(text.find("short.state refused: truncated"), std::string::npos) << text;
    // A refused state must stop the run before it writes any result.
    EXPECT_FALSE(fs::exists(dir / "m.bin"));
}

// The ROM set is known by its files' bytes, not by where they come from.
TEST_F(StateRoundTrip, StateOfAFolderSetLoadsIntoTheSameSetZipped) {
    ASSERT_EQ(run("--frames 30 --save-state " + path("folder.state")), 0);
    // The cd makes the archive hold bare file names without the folder's path.
    const std::string zip = "cd \"" + std::string(KELVORAN_DEMO_ROM_DIR) + "\" && zip -q -X " + path("set.zip") + " *";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    // Written out because run() always passes the demo folder as --rom-dir.
    const std::string command = std::string("\"") + KELVORAN_HEADLESS + "\" --rom-dir " + path("set.zip") +
                                " --frames 0 --load-state " + path("folder.state") + " --save-state " +
                                path("zip.state");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(contentOf(dir / "zip.state"), contentOf(dir / "folder.state"));
}

}  // namespace
