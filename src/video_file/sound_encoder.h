// The sound stream: the frames' mono 16-bit samples converted to what the
// encoder takes (its sample format, and its rate when it has no 48 kHz),
// gathered in a FIFO and handed on in the encoder's fixed frame sizes.
// Internal to video_file/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "video_file/container_output.h"

struct SwrContext;
struct AVAudioFifo;

namespace video_file::detail {

class SoundEncoder {
public:
    SoundEncoder() = default;
    ~SoundEncoder();
    SoundEncoder(const SoundEncoder&) = delete;
    SoundEncoder& operator=(const SoundEncoder&) = delete;

    // Adds the stream to `output` (before its header is written).
    bool open(ContainerOutput& output, const char* encoderName, int sampleRate, const std::string& name,
              std::string* error);
    bool add(const int16_t* samples, size_t count, std::string* error);
    // The last samples (a short frame, or one filled out with silence) and
    // whatever the encoder still holds.
    bool finish(std::string* error);

private:
    bool convert(const uint8_t* const* input, int count, std::string* error);
    bool encodeWhole(std::string* error);
    bool encodeFrame(int count, std::string* error);
    bool send(AVFrame* frame, std::string* error);

    ContainerOutput* output_ = nullptr;
    std::string name_;
    int inputRate_ = 0;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    uint8_t** converted_ = nullptr;  // swresample's output, planes as the encoder wants them
    int convertedCapacity_ = 0;
    int frameSize_ = 0;
    int64_t samplesSent_ = 0;
};

}  // namespace video_file::detail
