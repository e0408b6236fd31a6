// kelvoran-headless --video on our game's ROM set, its files judged by
// ffprobe and ffmpeg: every frame at 60 a second, each the picture the
// runner's --screenshot gives of that frame, and the runner's rules for
// outputs kept.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_runner.h"
#include "video_file/ffmpeg_tools.h"

namespace {

namespace fs = std::filesystem;


constexpr int kWidth = 224, kPlayfieldRows = 288;

class RunnerVideoTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvoran-runner-video-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string path(const std::string& name) const { return (folder / name).string(); }

    // The program itself, its stderr in `errors`.
    int runProgram(const std::vector<std::string>& arguments, const std::string& prefix = "") {
        std::string command = prefix + ffmpeg_tools::quoted(KELVORAN_HEADLESS_PATH) + " --rom-dir " + ffmpeg_tools::quoted(KELVORAN_GAME_ROM_DIR);
        for (const std::string& argument : arguments) command += " " + ffmpeg_tools::quoted(argument);
        command += " 2>" + ffmpeg_tools::quoted(path("stderr.txt"));
        const int status = std::system(command.c_str());
        const std::vector<uint8_t> text = ffmpeg_tools::readBytes(path("stderr.txt"));
        errors.assign(text.begin(), text.end());
        fs::remove(path("stderr.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The playfield of the screenshot after `frames` frames, scaled up as the video is.
    std::vector<uint8_t> screenshotScaled(int frames, int scale) {
        const std::string png = path("shot.png");
        EXPECT_EQ(runProgram({"--frames", std::to_string(frames), "--screenshot", png}), 0) << errors;
        const std::vector<uint8_t> rgb = ffmpeg_tools::decodeFrameRgb(png, 0, path("shot.rgb"));
        EXPECT_GE(rgb.size(), size_t(kWidth * kPlayfieldRows * 3));
        std::vector<uint32_t> pixels(kWidth * kPlayfieldRows);
        for (size_t i = 0; i < pixels.size() && 3 * i + 2 < rgb.size(); ++i)
            pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
        return ffmpeg_tools::scaledRgb(pixels.data(), kWidth, kPlayfieldRows, scale);
    }

    fs::path folder;
    std::string errors;
};

// A frame late in the attract mode, when the score table fills the screen
// with coloured text, and the frame before it.
TEST_F(RunnerVideoTest, EveryFrameIsThereAt60AndIsTheScreenshotOfItsFrame) {
    if (!ffmpeg_tools::available()) GTEST_SKIP() << ffmpeg_tools::kMissing;
    constexpr int kFrames = 420, kLooked = 399;
    struct Case {
        const char* name;
        int scale;
        double leastPsnr;  // 4:2:0 shares one colour among 2 x 2 pixels: at an odd scale
                           // the squares' edges split blocks, and red text on blue loses most
    };
    for (const Case& c : {Case{"run.mp4", 3, 28}, Case{"run.webm", 2, 35}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--frames", std::to_string(kFrames), "--video", path(c.name)};
        if (c.scale != 3) arguments.insert(arguments.end(), {"--video-scale", std::to_string(c.scale)});
        ASSERT_EQ(runProgram(arguments), 0) << errors;
        EXPECT_EQ(errors, "") << "no progress line where stderr is no terminal";
        auto streams = ffmpeg_tools::probeStreams(path(c.name));
        EXPECT_EQ(streams["video"]["r_frame_rate"], "60/1");
        EXPECT_EQ(streams["video"]["nb_read_packets"], std::to_string(kFrames));
        EXPECT_EQ(streams["video"]["width"], std::to_string(kWidth * c.scale));
        EXPECT_EQ(streams["video"]["height"], std::to_string(kPlayfieldRows * c.scale));
        EXPECT_EQ(streams["audio"]["sample_rate"], "48000");

        const std::vector<uint8_t> decoded = ffmpeg_tools::decodeFrameRgb(path(c.name), kLooked, path("frame.rgb"));
        const double own = ffmpeg_tools::psnr(decoded, screenshotScaled(kLooked + 1, c.scale));
        EXPECT_GE(own, c.leastPsnr);
        EXPECT_GT(own, ffmpeg_tools::psnr(decoded, screenshotScaled(kLooked - 40, c.scale)) + 3)
            << "another frame's picture";
    }
}

// Refused before the first frame, with exit 2 for the command line and 1 for
// a target that cannot be written: the old file as it was, nothing beside it.
TEST_F(RunnerVideoTest, RefusalsWriteNothing) {
    std::ofstream(path("old.mp4")) << "old";
    fs::create_directory(path("folder.mp4"));
    fs::create_symlink("/dev/full", path("full.mp4"));
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"--video", path("run.avi")}, 2, "a video file's name ends in .mp4, .webm or .mkv"},
        {{"--video", path("old.mp4"), "--video-scale", "0"}, 2, "--video-scale wants a whole number from 1 to 8"},
        {{"--video", path("old.mp4"), "--video-scale", "9"}, 2, "--video-scale wants a whole number from 1 to 8"},
        {{"--video-scale", "2"}, 2, "--video-scale is for --video"},
        {{"--video", path("old.mp4"), "--wav", path("./old.mp4")}, 2, "--wav and --video name the same file"},
        {{"--video", path("folder.mp4")}, 1, "not a regular file"},
        {{"--video", path("full.mp4")}, 1, "not a regular file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--rom-dir", KELVORAN_GAME_ROM_DIR, "--frames", "5"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::ostringstream out, err;
        EXPECT_EQ(runHeadlessMain(arguments, out, err), c.exitCode) << c.arguments[1];
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(ffmpeg_tools::readBytes(path("old.mp4")), std::vector<uint8_t>({'o', 'l', 'd'}));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3) << "nothing new";
    }
}

// The disk fills during the encode (a file size limit stands in for it).
TEST_F(RunnerVideoTest, ADiskThatFillsLeavesTheOldFileAndSaysSo) {
    std::ofstream(path("run.mp4")) << "old";
    // Writes beyond the limit fail with EFBIG instead of killing the process.
    EXPECT_EQ(runProgram({"--frames", "600", "--video", path("run.mp4")}, "ulimit -f 40; trap '' XFSZ; exec "), 1);
    EXPECT_NE(errors.find("run.mp4: File too large"), std::string::npos) << errors;
    EXPECT_EQ(ffmpeg_tools::readBytes(path("run.mp4")), std::vector<uint8_t>({'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";
}

}  // namespace
