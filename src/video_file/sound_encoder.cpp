/*
 * Turns mono 16-bit samples into an encoded sound stream inside a ContainerOutput. Samples pass
 * through the resampler, which changes rate and format as the encoder requires, into a queue, and
 * leave it in frames of the size the encoder works with. open must run before the container's
 * header is written. add may be given blocks of differing lengths, since the queue keeps what does
 * not fill a frame. finish empties each stage in that same order and belongs before the
 * container's trailer.
 */
#include "video_file/sound_encoder.h"

#include <cstdlib>

#include "video_file/ffmpeg_error.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace video_file::detail {

namespace {

// Encoders that take any number of samples a frame get one emulated frame's worth.
constexpr int kVariableFrameSamples = 800;

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// 16-bit as given when the encoder takes it; its first choice otherwise.
AVSampleFormat sampleFormatFor(const AVCodec* codec) {
    // A null list means that the codec names no restriction, so the input's own format is tried.
    if (codec->sample_fmts == nullptr) return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format)
        if (*format == AV_SAMPLE_FMT_S16) return *format;
    return codec->sample_fmts[0];
}

// The given rate when the encoder takes it; else the nearest it does.
int sampleRateFor(const AVCodec* codec, int wanted) {
    // Example: 22050 wanted from 48000, 24000, 16000 gives 24000, which is 1950 away. The list
    // ends with 0, and on a tie the earlier rate stays.
    if (codec->supported_samplerates == nullptr) return wanted;
    int best = codec->supported_samplerates[0];
    for (const int* rate = codec->supported_samplerates; *rate != 0; ++rate) {
        if (*rate == wanted) return wanted;
        if (std::abs(*rate - wanted) < std::abs(best - wanted)) best = *rate;
    }
    return best;
}

int bitRateFor(const std::string& encoderName) {
    if (encoderName == "aac") return 128000;
    if (encoderName == "libopus") return 96000;
    return 0;  // lossless
}

}  // namespace

SoundEncoder::~SoundEncoder() {
    // converted_ is an allocated array of plane pointers, and the samples are a second block
    // behind its first entry, so that block has to go first.
    if (converted_ != nullptr) av_freep(&converted_[0]);
    av_freep(&converted_);
    av_audio_fifo_free(fifo_);
    swr_free(&resampler_);
    av_frame_free(&frame_);
    avcodec_free_context(&encoder_);
}

bool SoundEncoder::open(ContainerOutput& output, const char* encoderName, int sampleRate, const std::string& name,
                        std::string* error) {
    output_ = &output;
    name_ = name;
    inputRate_ = sampleRate;
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (codec == nullptr)
        return fail(error, name + ": this FFmpeg has no " + encoderName + " encoder (the sound of its container)");
    encoder_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    if (encoder_ == nullptr || frame_ == nullptr) return fail(error, name + ": out of memory");
    encoder_->sample_fmt = sampleFormatFor(codec);
    encoder_->sample_rate = sampleRateFor(codec, sampleRate);
    av_channel_layout_default(&encoder_->ch_layout, 1);
    encoder_->bit_rate = bitRateFor(encoderName);
    // One tick is one sample, so times can be counted in samples: at 48000 Hz, time 24000 is half
    // a second.
    encoder_->time_base = AVRational{1, encoder_->sample_rate};
    if (output.context()->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int code = avcodec_open2(encoder_, codec, nullptr);
    if (code < 0) return fail(error, name + ": cannot start the " + encoderName + " encoder: " + ffmpegError(code));
    stream_ = avformat_new_stream(output.context(), nullptr);
    if (stream_ == nullptr) return fail(error, name + ": out of memory");
    stream_->time_base = encoder_->time_base;
    code = avcodec_parameters_from_context(stream_->codecpar, encoder_);
    if (code < 0) return fail(error, name + ": " + ffmpegError(code));

    // frame_size is known only once the encoder is open; 0 means that it sets no fixed size.
    const bool anySize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 || encoder_->frame_size == 0;
    frameSize_ = anySize ? kVariableFrameSamples : encoder_->frame_size;
    AVChannelLayout mono{};
    av_channel_layout_default(&mono, 1);
    // Made even when the rates are equal, because the sample format may still differ.
    code = swr_alloc_set_opts2(&resampler_, &encoder_->ch_layout, encoder_->sample_fmt, encoder_->sample_rate, &mono,
                               AV_SAMPLE_FMT_S16, sampleRate, 0, nullptr);
    if (code < 0 || (code = swr_init(resampler_)) < 0)
        return fail(error, name + ": cannot convert the sound: " + ffmpegError(code));
    // Two frames is only the starting size; av_audio_fifo_write enlarges the queue when needed.
    fifo_ = av_audio_fifo_alloc(encoder_->sample_fmt, 1, frameSize_ * 2);
    if (fifo_ == nullptr) return fail(error, name + ": out of memory");
    return true;
}

bool SoundEncoder::add(const int16_t* samples, size_t count, std::string* error) {
    const auto* input = reinterpret_cast<const uint8_t*>(samples);
    // Example with equal rates and frames of 1024: a first block of 800 only waits in the queue; a
    // second makes 1600, so one frame is encoded and 576 samples stay.
    return convert(&input, static_cast<int>(count), error) && encodeWhole(error);
}

// A null input with count 0 asks the resampler for the samples it still holds, which is how finish
// uses it.
bool SoundEncoder::convert(const uint8_t* const* input, int count, std::string* error) {
    // This is an upper bound that includes samples held from earlier calls; swr_convert returns
    // the true number. The buffer is replaced only when the bound outgrows it.
    const int room = swr_get_out_samples(resampler_, count);
    if (room > convertedCapacity_) {
        if (converted_ != nullptr) av_freep(&converted_[0]);
        av_freep(&converted_);
        if (av_samples_alloc_array_and_samples(&converted_, nullptr, 1, room, encoder_->sample_fmt, 0) < 0)
            return fail(error, name_ + ": out of memory");
        convertedCapacity_ = room;
    }
    const int made = swr_convert(resampler_, converted_, room, const_cast<const uint8_t**>(input), count);
    if (made < 0) return fail(error, "cannot convert the sound of " + name_ + ": " + ffmpegError(made));
    if (made > 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void**>(converted_), made) < made)
        return fail(error, name_ + ": out of memory");
    return true;
}

bool SoundEncoder::encodeWhole(std::string* error) {
    // One block can complete several frames: 2500 queued samples with frames of 1024 give two and
    // leave 452.
    while (av_audio_fifo_size(fifo_) >= frameSize_)
        if (!encodeFrame(frameSize_, error)) return false;
    return true;
}

// `count` must not exceed what the queue holds; encodeWhole and finish both take it from the
// queue's size.
bool SoundEncoder::encodeFrame(int count, std::string* error) {
    // This drops the previous buffer, which the encoder may still be using, and resets the fields,
    // so they are all set again before a new buffer is requested.
    av_frame_unref(frame_);
    frame_->format = encoder_->sample_fmt;
    frame_->sample_rate = encoder_->sample_rate;
    av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
    // A short last frame only for the encoders that take one; silence after it otherwise.
    const bool shortAllowed = frameSize_ == kVariableFrameSamples ||
                              (encoder_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
    // Example: 300 samples left with frames of 1024 make a frame of 300 if short ones are allowed,
    // otherwise one of 1024 whose last 724 are silence.
    frame_->nb_samples = shortAllowed ? count : frameSize_;
    int code = av_frame_get_buffer(frame_, 0);
    if (code < 0) return fail(error, name_ + ": " + ffmpegError(code));
    if (frame_->nb_samples > count)
        av_samples_set_silence(frame_->extended_data, count, frame_->nb_samples - count, 1, encoder_->sample_fmt);
    if (av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->extended_data), count) < count)
        return fail(error, name_ + ": the sound's buffer came up short");
    frame_->pts = samplesSent_;
    // Added silence counts too, so the next time always follows on from the end of this frame.
    samplesSent_ += frame_->nb_samples;
    return send(frame_, error);
}

bool SoundEncoder::finish(std::string* error) {
    // What the resampler still holds (only when the rates differ).
    if (encoder_->sample_rate != inputRate_ && !convert(nullptr, 0, error)) return false;
    // The resampler's remainder may have completed a frame, so whole frames go first; what is left
    // is then shorter than one and fits the single frame below.
    if (!encodeWhole(error)) return false;
    if (av_audio_fifo_size(fifo_) > 0 && !encodeFrame(av_audio_fifo_size(fifo_), error)) return false;
    // The null frame ends the input, so the encoder releases its last packets. It must come after
    // the final samples, as none are accepted later.
    return send(nullptr, error);
}

bool SoundEncoder::send(AVFrame* frame, std::string* error) {
    const int code = avcodec_send_frame(encoder_, frame);
    if (code < 0) return fail(error, "cannot encode the sound of " + name_ + ": " + ffmpegError(code));
    return output_->writePackets(encoder_, stream_, error);
}

}  // namespace video_file::detail
