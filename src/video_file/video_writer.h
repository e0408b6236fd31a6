// Writes a run to a video file as it goes, one emulated frame at a time: the
// picture scaled up by a whole number with nearest neighbour (every pixel a
// sharp square, before the colours are subsampled), the sound beside it.
// Every frame given is one frame of the video at exactly 60 a second, none
// dropped or doubled; the sound stays at 48 kHz.
//
// The file goes to a temporary beside the target, put in its place by
// commit(): a run that fails, a full disk or a crash leaves the target as it
// was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace video_file {

struct VideoSettings {
    int width = 0;    // the picture given to addFrame, in pixels
    int height = 0;
    int scale = 3;    // each pixel becomes scale x scale pixels of the video
    int sampleRate = 48000;  // of the sound given to addFrame, mono
};

constexpr int kMinVideoScale = 1;
constexpr int kMaxVideoScale = 8;

class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Picks the container by `path`'s extension (video_container.h), checks
    // the target as every output is checked, creates the temporary and starts
    // the encoders. False, with why, when the name, the target, the settings
    // or an encoder this FFmpeg lacks refuse it.
    bool open(const std::string& path, const VideoSettings& settings, std::string* error);

    // One frame: `pixels` are width x height of 0x00RRGGBB, row by row;
    // `samples` the frame's sound. After a failure (a write that did not go
    // through) the frames are dropped and finish() tells why; false then.
    bool addFrame(const uint32_t* pixels, const int16_t* samples, size_t sampleCount);

    // Encodes what the encoders still hold and closes the container; false,
    // with why, when anything could not be written. The temporary is then
    // removed.
    bool finish(std::string* error);
    // Puts the finished file in place of the target.
    bool commit(std::string* error);
    // Drops the file; the target stays as it was.
    void discard();

    int64_t framesWritten() const;

private:
    struct Encoding;
    std::unique_ptr<Encoding> encoding_;
};

}  // namespace video_file
