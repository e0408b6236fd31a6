/*
 * Matches a path's ending against the rows of one fixed table and returns a copy of the first row
 * that fits. The refusal message lists its endings from the same table, so a row added there is
 * both accepted and named.
 */
#include "video_file/video_container.h"

#include <cctype>
#include <iterator>

namespace video_file {

namespace {

constexpr VideoContainer kContainers[] = {
    {".mp4", "mp4", "libx264", "aac"},
    {".webm", "webm", "libvpx-vp9", "libopus"},
    {".mkv", "matroska", "libx264", "flac"},
};

// Just `text` is folded to lower case, so `ending` must already be lower case: CLIP.MP4 matches
// .mp4.
bool endsWithIgnoringCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    const size_t start = text.size() - ending.size();
    for (size_t i = 0; i < ending.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[start + i])) != ending[i]) return false;
    return true;
}

}  // namespace

std::optional<VideoContainer> videoContainerFor(const std::string& path) {
    for (const VideoContainer& container : kContainers) {
        // A bare ".mp4" (or "dir/.mp4") is a hidden file's name, not an extension.
        const std::string ending = container.extension;
        if (!endsWithIgnoringCase(path, ending) || path.size() == ending.size()) continue;
        const char before = path[path.size() - ending.size() - 1];
        if (before == '/' || before == '\\') continue;
        return container;
    }
    return std::nullopt;
}

std::string unknownContainerMessage(const std::string& path) {
    std::string names;
    for (size_t i = 0; i < std::size(kContainers); ++i) {
        // With three rows, i = 1 is joined by a comma and i = 2, the last, by "or".
        if (i > 0) names += i + 1 == std::size(kContainers) ? " or " : ", ";
        names += kContainers[i].extension;
    }
    return path + ": a video file's name ends in " + names;
}

}  // namespace video_file
