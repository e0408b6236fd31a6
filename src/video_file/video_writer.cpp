/*
 * Runs one video from open() through addFrame() and finish() to commit(), with all its state held
 * in a single Encoding. The first failure text stored there stops further frames and decides what
 * finish() and commit() answer. finish() closes the container but leaves the target alone; a
 * separate commit() replaces it, and a failed finish() discards the file.
 */
#include "video_file/video_writer.h"

#include <optional>

#include "files/replacing_file.h"
#include "video_file/container_output.h"
#include "video_file/picture_encoder.h"
#include "video_file/sound_encoder.h"
#include "video_file/video_container.h"

extern "C" {
#include <libavutil/log.h>
}

namespace video_file {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// Members are destroyed in reverse order, so both encoders go before the output they were opened
// on, and the output before the file whose stream it was given.
struct VideoWriter::Encoding {
    files::ReplacingFile file;
    detail::ContainerOutput output;
    detail::PictureEncoder picture;
    detail::SoundEncoder sound;
    std::string failure;  // the first failed frame, kept for finish()
    bool finished = false;
};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

bool VideoWriter::open(const std::string& path, const VideoSettings& settings, std::string* error) {
    // Drops an earlier video even when the new one is then refused, leaving the writer with none
    // open.
    encoding_.reset();
    const std::optional<VideoContainer> container = videoContainerFor(path);
    if (!container) return fail(error, unknownContainerMessage(path));
    if (settings.scale < kMinVideoScale || settings.scale > kMaxVideoScale)
        return fail(error, "a video's scale is a whole number from 1 to 8");
    if (settings.width <= 0 || settings.height <= 0 || settings.sampleRate <= 0)
        return fail(error, "a video needs a picture and a sound rate");
    // The encoders' own chatter stays out of the program's messages: failures are told by us.
    av_log_set_level(AV_LOG_ERROR);
    auto encoding = std::make_unique<Encoding>();
    if (!encoding->file.open(path, error)) return false;
    // The chain stops at the first step that fails. Both streams must be added before the header
    // is written, so writeHeader() comes last.
    const bool ready =
        encoding->output.open(encoding->file.stream(), path, container->muxer, error) &&
        encoding->picture.open(encoding->output, container->videoEncoder, settings.width, settings.height,
                               settings.scale, path, error) &&
        encoding->sound.open(encoding->output, container->audioEncoder, settings.sampleRate, path, error) &&
        encoding->output.writeHeader(error);
    if (!ready) return false;  // the temporary goes with `encoding`
    encoding_ = std::move(encoding);
    return true;
}

bool VideoWriter::addFrame(const uint32_t* pixels, const int16_t* samples, size_t sampleCount) {
    if (!encoding_ || encoding_->finished || !encoding_->failure.empty()) return false;
    Encoding& e = *encoding_;
    // When the picture fails, the sound of that frame is not added, and the text left in `failure`
    // turns away later frames.
    return e.picture.add(pixels, &e.failure) && e.sound.add(samples, sampleCount, &e.failure);
}

bool VideoWriter::finish(std::string* error) {
    if (!encoding_ || encoding_->finished) return fail(error, "no video file open");
    Encoding& e = *encoding_;
    // Set before the work, so a second finish() or a late addFrame() is refused whichever way this
    // one ends.
    e.finished = true;
    if (e.failure.empty()) {
        const bool done = e.picture.finish(&e.failure) && e.sound.finish(&e.failure) &&
                          e.output.writeTrailer(&e.failure);
        if (done) return true;
    }
    e.file.discard();
    return fail(error, e.failure);
}

bool VideoWriter::commit(std::string* error) {
    if (!encoding_ || !encoding_->finished || !encoding_->failure.empty())
        return fail(error, "no finished video file to put in place");
    return encoding_->file.commit(error);
}

void VideoWriter::discard() {
    if (encoding_) encoding_->file.discard();
}

int64_t VideoWriter::framesWritten() const { return encoding_ ? encoding_->picture.frames() : 0; }

}  // namespace video_file
