/*
 * Maps a content path to its ROM set by text alone, without looking at the disk.
 */
#include "libretro/content_path.h"

#include <algorithm>
#include <cctype>

namespace {

bool endsWithZip(const std::string& path) {
    // Keeps the subtraction below from wrapping around.
    if (path.size() < 4) return false;
    std::string ending = path.substr(path.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".zip";
}

}  // namespace

std::string romSetFor(const std::string& contentPath) {
    if (endsWithZip(contentPath)) return contentPath;
    size_t slash = contentPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/6e" the cut below would leave an empty path.
    if (slash == 0) return "/";
    return contentPath.substr(0, slash);
}
