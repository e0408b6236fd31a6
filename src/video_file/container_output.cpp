/*
 * Feeds FFmpeg's muxer through callbacks that write to a FILE the caller opened. The calls run in
 * order: open, then the encoders add their streams to context(), then writeHeader, writePackets as
 * often as needed, and writeTrailer. A failed write is remembered in ioFailure_, which later steps
 * check, because FFmpeg buffers output and may report the failure late or in vaguer words.
 */
#include "video_file/container_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "video_file/ffmpeg_error.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace video_file::detail {

namespace {

constexpr int kBufferBytes = 1 << 16;

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// With custom I/O the stream and its buffer are ours to free, before the format context that
// points to them. The buffer is reached through pb because FFmpeg may have replaced the one open
// allocated. The FILE is not closed here.
ContainerOutput::~ContainerOutput() {
    if (context_ != nullptr) {
        if (context_->pb != nullptr) {
            av_freep(&context_->pb->buffer);
            avio_context_free(&context_->pb);
        }
        avformat_free_context(context_);
    }
    av_packet_free(&packet_);
}

bool ContainerOutput::open(FILE* file, const std::string& name, const char* muxer, std::string* error) {
    file_ = file;
    name_ = name;
    int code = avformat_alloc_output_context2(&context_, nullptr, muxer, nullptr);
    if (code < 0 || context_ == nullptr)
        return fail(error, name + ": this FFmpeg cannot write the " + muxer + " container");
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    packet_ = av_packet_alloc();
    if (buffer == nullptr || packet_ == nullptr) return fail(error, name + ": out of memory");
    // FFmpeg 6.1 made the written bytes const.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    context_->pb = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, writeBytes, seek);
#else
    context_->pb = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, writeBytesMutable, seek);
#endif
    if (context_->pb == nullptr) {
        // No stream took the buffer over, so the destructor could not find it to free it.
        av_free(buffer);
        return fail(error, name + ": out of memory");
    }
    context_->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

int ContainerOutput::writeBytes(void* opaque, const uint8_t* bytes, int size) {
    auto* self = static_cast<ContainerOutput*>(opaque);
    if (size <= 0) return 0;
    if (std::fwrite(bytes, 1, static_cast<size_t>(size), self->file_) == static_cast<size_t>(size)) return size;
    // A short write may leave errno at 0, which would make AVERROR(0) look like success; EIO
    // stands in then.
    const int number = errno != 0 ? errno : EIO;
    if (self->ioFailure_.empty()) self->ioFailure_ = std::strerror(number);
    return AVERROR(number);
}

int64_t ContainerOutput::seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<ContainerOutput*>(opaque);
    // AVSEEK_SIZE asks for the file's size without moving. The flush comes first so that fstat
    // counts bytes still held by stdio.
    if ((whence & AVSEEK_SIZE) != 0) {
        struct stat status {};
        if (std::fflush(self->file_) != 0 || fstat(fileno(self->file_), &status) != 0) return AVERROR(errno);
        return status.st_size;
    }
    // AVSEEK_FORCE is only a hint from FFmpeg and fseeko would not know it, so the bit is removed.
    if (fseeko(self->file_, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    return ftello(self->file_);
}

bool ContainerOutput::writeFailed(int code, const char* what, std::string* error) const {
    const std::string why = !ioFailure_.empty() ? ioFailure_ : ffmpegError(code);
    return fail(error, std::string("cannot write ") + what + " of " + name_ + ": " + why);
}

bool ContainerOutput::writeHeader(std::string* error) {
    const int code = avformat_write_header(context_, nullptr);
    if (code < 0) return writeFailed(code, "the start", error);
    headerWritten_ = true;
    return true;
}

bool ContainerOutput::writePackets(AVCodecContext* encoder, AVStream* stream, std::string* error) {
    for (;;) {
        int code = avcodec_receive_packet(encoder, packet_);
        // EAGAIN means the encoder wants another frame first, AVERROR_EOF that it is fully
        // drained; both end the loop normally.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) return fail(error, "cannot encode " + name_ + ": " + ffmpegError(code));
        // The muxer may have changed the stream's time base in writeHeader. For example, time 3 in
        // units of 1/60 s becomes 50 in units of 1/1000 s.
        av_packet_rescale_ts(packet_, encoder->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // This call takes over the packet's data and leaves packet_ blank, ready for the next
        // round.
        code = av_interleaved_write_frame(context_, packet_);
        if (code < 0 || !ioFailure_.empty()) return writeFailed(code, "a frame", error);
    }
}

bool ContainerOutput::writeTrailer(std::string* error) {
    if (!headerWritten_) return fail(error, "cannot finish " + name_ + ": it was never started");
    int code = av_write_trailer(context_);
    if (code >= 0) {
        // Pushes the last buffered bytes through writeBytes now, so that a failure there still
        // shows in pb->error.
        avio_flush(context_->pb);
        code = context_->pb->error;
    }
    if (code < 0 || !ioFailure_.empty()) return writeFailed(code, "the end", error);
    return true;
}

}  // namespace video_file::detail
