// Which container and encoders a video file gets, from its name's extension.
// Known without FFmpeg, so that a name is judged before anything is opened.
#pragma once

#include <optional>
#include <string>

namespace video_file {

struct VideoContainer {
    const char* extension;     // ".mp4"
    const char* muxer;         // FFmpeg's name of the container's writer
    const char* videoEncoder;  // FFmpeg's name of the picture's encoder
    const char* audioEncoder;  // and of the sound's
};

// .mp4: H.264 and AAC, which every player takes; .webm: VP9 and Opus, for
// browsers; .mkv: H.264 and FLAC, the sound kept sample for sample. The case
// of the extension does not matter. Nothing for any other name.
std::optional<VideoContainer> videoContainerFor(const std::string& path);

// "FILE: a video file's name ends in .mp4, .webm or .mkv", for the refusal.
std::string unknownContainerMessage(const std::string& path);

}  // namespace video_file
