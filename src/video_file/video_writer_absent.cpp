// The video writer of a build without FFmpeg (the Windows one): every video
// is refused with the reason, the name judged first as elsewhere.
#include "video_file/video_container.h"
#include "video_file/video_writer.h"

namespace video_file {

struct VideoWriter::Encoding {};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

bool VideoWriter::open(const std::string& path, const VideoSettings&, std::string* error) {
    if (error)
        *error = videoContainerFor(path) ? path + ": this build of Kelvoran writes no video files"
                                         : unknownContainerMessage(path);
    return false;
}

bool VideoWriter::addFrame(const uint32_t*, const int16_t*, size_t) { return false; }

bool VideoWriter::finish(std::string* error) {
    if (error) *error = "no video file open";
    return false;
}

bool VideoWriter::commit(std::string* error) { return finish(error); }

void VideoWriter::discard() {}

int64_t VideoWriter::framesWritten() const { return 0; }

}  // namespace video_file
