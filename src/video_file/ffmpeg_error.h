// FFmpeg's words for one of its error codes. Internal to video_file/.
#pragma once

#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace video_file::detail {

inline std::string ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace video_file::detail
