// The video stream: each picture scaled up by a whole number with nearest
// neighbour, turned into 4:2:0 YUV and encoded as one frame of 1/60 s.
// Internal to video_file/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "video_file/container_output.h"

struct SwsContext;

namespace video_file::detail {

class PictureEncoder {
public:
    PictureEncoder() = default;
    ~PictureEncoder();
    PictureEncoder(const PictureEncoder&) = delete;
    PictureEncoder& operator=(const PictureEncoder&) = delete;

    // Adds the stream to `output` (before its header is written).
    bool open(ContainerOutput& output, const char* encoderName, int width, int height, int scale,
              const std::string& name, std::string* error);
    bool add(const uint32_t* pixels, std::string* error);
    // Whatever the encoder still holds.
    bool finish(std::string* error);

    int64_t frames() const { return frames_; }

private:
    bool send(AVFrame* frame, std::string* error);

    ContainerOutput* output_ = nullptr;
    std::string name_;
    int width_ = 0, height_ = 0, scale_ = 1;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* converter_ = nullptr;
    std::vector<uint32_t> scaled_;
    int64_t frames_ = 0;
};

}  // namespace video_file::detail
