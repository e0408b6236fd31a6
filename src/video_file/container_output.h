// The container of a video file, written through our own stream (a file the
// caller opened: the temporary beside the target) rather than one FFmpeg
// opens by name. Internal to video_file/.
#pragma once

#include <cstdio>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace video_file::detail {

class ContainerOutput {
public:
    ContainerOutput() = default;
    ~ContainerOutput();
    ContainerOutput(const ContainerOutput&) = delete;
    ContainerOutput& operator=(const ContainerOutput&) = delete;

    // `name` is the target's, for messages.
    bool open(FILE* file, const std::string& name, const char* muxer, std::string* error);
    AVFormatContext* context() const { return context_; }
    // After every stream is added.
    bool writeHeader(std::string* error);
    // Every packet `encoder` has ready, into `stream`.
    bool writePackets(AVCodecContext* encoder, AVStream* stream, std::string* error);
    // The container's index and end, everything flushed to the file.
    bool writeTrailer(std::string* error);

private:
    bool writeFailed(int code, const char* what, std::string* error) const;
    static int writeBytes(void* opaque, const uint8_t* bytes, int size);
    static int writeBytesMutable(void* opaque, uint8_t* bytes, int size) { return writeBytes(opaque, bytes, size); }
    static int64_t seek(void* opaque, int64_t offset, int whence);

    FILE* file_ = nullptr;
    std::string name_;
    std::string ioFailure_;  // the first failed write to the file, in the system's words
    AVFormatContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool headerWritten_ = false;
};

}  // namespace video_file::detail
