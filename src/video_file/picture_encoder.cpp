/*
 * Turns 32-bit pictures into an encoded video stream inside a ContainerOutput. open sets up the
 * encoder, the stream and the colour converter, and must run before the container's header is
 * written. Each add widens the picture into scaled_, converts that into frame_, and sends it to
 * the encoder, whose finished packets go straight on to the container. finish drains the encoder
 * and belongs before the container's trailer.
 */
#include "video_file/picture_encoder.h"

#include <algorithm>
#include <thread>

#include "video_file/ffmpeg_error.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace video_file::detail {

namespace {

// One tick is one frame, so a frame's time is simply its number: frame 90 is shown at 1.5 s.
constexpr AVRational kFrameTime{1, 60};
constexpr AVRational kFrameRate{60, 1};

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Settings for an encode faster than the game plays: x264's "veryfast" preset
// at a quality that keeps the pixels' edges; VP9 in its real-time mode.
void setSpeedAndQuality(AVCodecContext* encoder, const char* encoderName) {
    const std::string name = encoderName;
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here; 16
    // becomes 8.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (name == "libx264") {
        av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
        av_opt_set(encoder->priv_data, "crf", "18", 0);
    } else if (name == "libvpx-vp9") {
        encoder->bit_rate = 0;  // constant quality
        encoder->thread_count = threads;
        av_opt_set(encoder->priv_data, "deadline", "realtime", 0);
        av_opt_set(encoder->priv_data, "cpu-used", "8", 0);
        av_opt_set(encoder->priv_data, "crf", "24", 0);
        av_opt_set(encoder->priv_data, "row-mt", "1", 0);
    }
}

}  // namespace

// These calls accept null, so an encoder whose open failed halfway is released the same way.
// stream_ is not freed here because it belongs to the container's format context.
PictureEncoder::~PictureEncoder() {
    sws_freeContext(converter_);
    av_frame_free(&frame_);
    avcodec_free_context(&encoder_);
}

bool PictureEncoder::open(ContainerOutput& output, const char* encoderName, int width, int height, int scale,
                          const std::string& name, std::string* error) {
    output_ = &output;
    name_ = name;
    width_ = width;
    height_ = height;
    scale_ = scale;
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (codec == nullptr)
        return fail(error, name + ": this FFmpeg has no " + encoderName + " encoder (the picture of its container)");
    encoder_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    if (encoder_ == nullptr || frame_ == nullptr) return fail(error, name + ": out of memory");
    encoder_->width = width * scale;
    encoder_->height = height * scale;
    encoder_->time_base = kFrameTime;
    encoder_->framerate = kFrameRate;
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder_->gop_size = 120;  // a key frame every two seconds, to seek by
    // What swscale's conversion below makes, said in the stream.
    encoder_->colorspace = AVCOL_SPC_SMPTE170M;
    encoder_->color_range = AVCOL_RANGE_MPEG;
    // Such containers keep the codec's setup data in their own header instead of in the packets.
    // The encoder must know this before avcodec_open2.
    if (output.context()->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    setSpeedAndQuality(encoder_, encoderName);
    int code = avcodec_open2(encoder_, codec, nullptr);
    if (code < 0) return fail(error, name + ": cannot start the " + encoderName + " encoder: " + ffmpegError(code));
    stream_ = avformat_new_stream(output.context(), nullptr);
    if (stream_ == nullptr) return fail(error, name + ": out of memory");
    stream_->time_base = kFrameTime;
    stream_->avg_frame_rate = kFrameRate;
    // Copied only after the encoder is open, because opening it can fill in the setup data that
    // the container's header needs.
    code = avcodec_parameters_from_context(stream_->codecpar, encoder_);
    if (code < 0) return fail(error, name + ": " + ffmpegError(code));

    frame_->format = encoder_->pix_fmt;
    frame_->width = encoder_->width;
    frame_->height = encoder_->height;
    // Format, width and height must be set first: they decide how large the planes are.
    code = av_frame_get_buffer(frame_, 0);
    if (code < 0) return fail(error, name + ": " + ffmpegError(code));
    // 0x00RRGGBB in memory, little-endian: B, G, R, unused. The size stays;
    // "area" makes each 2 x 2 block's colour the mean of its four pixels.
    converter_ = sws_getContext(encoder_->width, encoder_->height, AV_PIX_FMT_BGR0, encoder_->width,
                                encoder_->height, AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr);
    if (converter_ == nullptr) return fail(error, name + ": cannot convert the picture to YUV");
    // Sized once for all pictures, so add never has to allocate it. The cast makes the product
    // size_t rather than int.
    scaled_.resize(static_cast<size_t>(encoder_->width) * encoder_->height);
    return true;
}

// `pixels` must hold width_ * height_ values with no gap between rows. With scale 3, a row A B
// becomes A A A B B B, and two copies of it follow.
bool PictureEncoder::add(const uint32_t* pixels, std::string* error) {
    // Nearest neighbour by hand: each source row widened once, then copied
    // scale - 1 more times.
    const size_t outWidth = static_cast<size_t>(width_) * scale_;
    uint32_t* out = scaled_.data();
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * width_;
        uint32_t* first = out;
        for (int x = 0; x < width_; ++x) out = std::fill_n(out, scale_, row[x]);
        for (int copy = 1; copy < scale_; ++copy) out = std::copy(first, first + outWidth, out);
    }
    // The encoder may still refer to the planes of an earlier frame. This gives frame_ planes of
    // its own in that case, so the conversion below cannot change a picture waiting to be encoded.
    int code = av_frame_make_writable(frame_);
    if (code < 0) return fail(error, name_ + ": " + ffmpegError(code));
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(scaled_.data())};
    // The stride is in bytes, four to a pixel: a width of 224 at scale 2 gives 448 * 4 = 1792.
    const int sourceStride[1] = {static_cast<int>(outWidth * 4)};
    sws_scale(converter_, source, sourceStride, 0, encoder_->height, frame_->data, frame_->linesize);
    frame_->pts = frames_;
    if (!send(frame_, error)) return false;
    // Counted only after a successful send, so frames() leaves out a picture that failed.
    ++frames_;
    return true;
}

// A null frame tells the encoder that no more will come, and it gives up the packets it held back.
// No add may follow.
bool PictureEncoder::finish(std::string* error) { return send(nullptr, error); }

bool PictureEncoder::send(AVFrame* frame, std::string* error) {
    const int code = avcodec_send_frame(encoder_, frame);
    if (code < 0) return fail(error, "cannot encode " + name_ + ": " + ffmpegError(code));
    // Packets are collected after every frame, so the encoder has room for the next one and send
    // needs no retry.
    return output_->writePackets(encoder_, stream_, error);
}

}  // namespace video_file::detail
