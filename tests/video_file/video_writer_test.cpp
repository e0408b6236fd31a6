// The video writer on pictures and sound of our own, its files read back by
// ffprobe and ffmpeg: every frame there in order at 60 a second, each one the
// picture given, the sound at 48 kHz.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "video_file/ffmpeg_tools.h"
#include "video_file/video_writer.h"

namespace {

namespace fs = std::filesystem;
using video_file::VideoSettings;
using video_file::VideoWriter;

// 48000 samples a second over 60 frames a second gives 800 samples for each frame, so 50 frames
// carry 40000.
constexpr int kWidth = 40, kHeight = 30, kScale = 2, kFrames = 50, kSamples = 800;

// Frame n: bands of strong colours that move n pixels right, and a white
// square in a place of its own, so that a frame dropped, doubled or out of
// order shows.
std::vector<uint32_t> pictureOf(int n) {
    static const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x000000, 0x00FFFF};
    std::vector<uint32_t> pixels(kWidth * kHeight);
    // Bands are 5 pixels wide and 10 high. Pixel 4 of the top row has index 4 / 5 = 0, red, in
    // frame 0 and (4 + 1) / 5 = 1, green, in frame 1.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = colours[((x + n) / 5 + y / 10) % 6];
    // The remainders keep the 6-pixel square inside the picture: frame 1 puts it at (7, 3), frame
    // 48 at (336 % 34, 144 % 24) = (30, 0). The pair first repeats after 136 frames, well past
    // kFrames.
    const int squareX = (n * 7) % (kWidth - 6), squareY = (n * 3) % (kHeight - 6);
    for (int y = squareY; y < squareY + 6; ++y)
        for (int x = squareX; x < squareX + 6; ++x) pixels[y * kWidth + x] = 0xFFFFFF;
    return pixels;
}

// Sample i of the sound: a square wave whose step size tells the samples apart.
int16_t sampleOf(int i) { return static_cast<int16_t>(((i / 60) % 2 ? 1 : -1) * (1000 + (i % 997) * 7)); }

// Gives each test a fresh temporary folder, so a test can count what the writer left there.
class VideoWriterTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvoran-video-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the pattern must be writable and
        // holds the folder's real name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string path(const std::string& name) const { return (folder / name).string(); }

    // Takes a writer through its whole life: open, one addFrame per picture, finish, commit. False
    // if open, finish or commit fails, with the reason left to `error`.
    bool write(const std::string& target, int frames, std::string* error) {
        VideoWriter writer;
        if (!writer.open(target, VideoSettings{.width = kWidth, .height = kHeight, .scale = kScale}, error))
            return false;
        std::vector<int16_t> sound(kSamples);
        for (int n = 0; n < frames; ++n) {
            // The index runs on across frames, so frame 1 starts at sample 800 and a lost or
            // repeated block of sound shifts all that follows.
            for (int i = 0; i < kSamples; ++i) sound[i] = sampleOf(n * kSamples + i);
            if (!writer.addFrame(pictureOf(n).data(), sound.data(), sound.size())) break;
        }
        // A refused frame ends the loop early and shows up here as a short count.
        EXPECT_EQ(writer.framesWritten(), frames);
        // commit is tried only once finish has succeeded.
        return writer.finish(error) && writer.commit(error);
    }

    fs::path folder;
};

TEST_F(VideoWriterTest, EveryContainerHoldsEveryFrameAt60AndTheSoundAt48kHz) {
    if (!ffmpeg_tools::available()) GTEST_SKIP() << ffmpeg_tools::kMissing;
    struct Case {
        const char* name;
        const char* video;
        const char* audio;
    };
    for (const Case& c : {Case{"run.mp4", "h264", "aac"}, Case{"run.webm", "vp9", "opus"},
                          Case{"run.mkv", "h264", "flac"}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(write(path(c.name), kFrames, &error)) << error;
        // Not const, because operator[] is used below: a missing stream or field reads as an empty
        // string and fails its check.
        auto streams = ffmpeg_tools::probeStreams(path(c.name));
        EXPECT_EQ(streams["video"]["codec_name"], c.video);
        EXPECT_EQ(streams["video"]["r_frame_rate"], "60/1");
        // One packet per frame, so a dropped or doubled frame changes the count.
        EXPECT_EQ(streams["video"]["nb_read_packets"], std::to_string(kFrames));
        EXPECT_EQ(streams["video"]["width"], std::to_string(kWidth * kScale));
        EXPECT_EQ(streams["video"]["height"], std::to_string(kHeight * kScale));
        EXPECT_EQ(streams["audio"]["codec_name"], c.audio);
        EXPECT_EQ(streams["audio"]["sample_rate"], "48000");
        EXPECT_EQ(streams["audio"]["channels"], "1");
        // Each frame decodes to its own picture, not to its neighbour's.
        for (int n : {0, 1, kFrames / 2, kFrames - 1}) {
            // A frame that cannot be decoded comes back empty, which psnr rates 0, so it fails the
            // checks below.
            const std::vector<uint8_t> decoded = ffmpeg_tools::decodeFrameRgb(path(c.name), n, path("frame.rgb"));
            const double own = ffmpeg_tools::psnr(decoded, ffmpeg_tools::scaledRgb(pictureOf(n).data(), kWidth, kHeight, kScale));
            // Frame 0 has none before it and is compared with frame 1 instead.
            const int other = n == 0 ? 1 : n - 1;
            const double neighbour =
                ffmpeg_tools::psnr(decoded, ffmpeg_tools::scaledRgb(pictureOf(other).data(), kWidth, kHeight, kScale));
            EXPECT_GE(own, 30) << "frame " << n;
            // 10 dB more means a mean squared error ten times smaller, so a frame one place out of
            // order cannot pass.
            EXPECT_GT(own, neighbour + 10) << "frame " << n;
        }
        // The sound lasts as long as the frames (encoders pad the last packet a little).
        const std::vector<int16_t> sound = ffmpeg_tools::decodeSound(path(c.name), path("sound.raw"));
        // With 40000 samples given, 38976 to 42048 are accepted.
        EXPECT_GE(sound.size(), size_t(kFrames * kSamples) - 1024) << "samples";
        EXPECT_LE(sound.size(), size_t(kFrames * kSamples) + 2048) << "samples";
    }
}

// FLAC is lossless and the decoder is asked for the same rate and single channel, so the samples
// can be compared exactly, unlike those of a lossy codec.
TEST_F(VideoWriterTest, MatroskasFlacSoundIsTheSamplesGiven) {
    if (!ffmpeg_tools::available()) GTEST_SKIP() << ffmpeg_tools::kMissing;
    std::string error;
    ASSERT_TRUE(write(path("run.mkv"), 20, &error)) << error;
    const std::vector<int16_t> sound = ffmpeg_tools::decodeSound(path("run.mkv"), path("sound.raw"));
    ASSERT_EQ(sound.size(), size_t(20 * kSamples));
    for (size_t i = 0; i < sound.size(); ++i) ASSERT_EQ(sound[i], sampleOf(int(i))) << "sample " << i;
}

TEST_F(VideoWriterTest, RefusalsLeaveNothingBehind) {
    struct Case {
        std::string target;
        int scale;
        const char* why;
    };
    // A folder already bearing the target's name, for the last case.
    fs::create_directory(path("folder.mp4"));
    const Case cases[] = {
        {path("run.avi"), 3, "a video file's name ends in .mp4, .webm or .mkv"},
        {path("run.mp4"), 0, "from 1 to 8"},
        {path("run.mp4"), 9, "from 1 to 8"},
        {path("folder.mp4"), 3, "folder.mp4"},
    };
    for (const Case& c : cases) {
        VideoWriter writer;
        std::string error;
        EXPECT_FALSE(writer.open(c.target, VideoSettings{.width = kWidth, .height = kHeight, .scale = c.scale}, &error))
            << c.target;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // After a refused open the writer must also refuse frames.
        EXPECT_FALSE(writer.addFrame(pictureOf(0).data(), nullptr, 0));
    }
    size_t left = 0;
    // Adds 1 for each entry other than the folder made above, temporaries included.
    for (const auto& entry : fs::directory_iterator(folder)) left += entry.path().filename() != "folder.mp4";
    EXPECT_EQ(left, 0u) << "no file nor temporary";
}

TEST_F(VideoWriterTest, AnUnfinishedOrFailedVideoLeavesTheOldFile) {
    std::ofstream(path("run.webm")) << "old";
    {
        // The inner scope destroys the writer before the folder is looked at, with neither finish
        // nor commit called.
        VideoWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path("run.webm"), VideoSettings{.width = kWidth, .height = kHeight}, &error)) << error;
        std::vector<int16_t> sound(kSamples);
        EXPECT_TRUE(writer.addFrame(pictureOf(0).data(), sound.data(), sound.size()));
    }  // dropped unfinished, as by a run that fails
    EXPECT_EQ(ffmpeg_tools::readBytes(path("run.webm")), std::vector<uint8_t>({'o', 'l', 'd'}));
    // Exactly one entry, the old file, so the writer's temporary has gone as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
