#include "romset/rom_source.h"

#include <strings.h>
#include <sys/stat.h>

#include "romset/folder_source.h"
#include "romset/zip_source.h"

namespace romset {

namespace {

bool hasZipExtension(const std::string& path) {
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".zip") == 0;
}

}  // namespace

std::unique_ptr<RomSource> openRomSet(const char* romSet) {
    const std::string path = romSet != nullptr ? romSet : "";
    if (path.empty()) return std::make_unique<FolderSource>("");
    // A folder is a folder whatever its name; anything else that exists, or a
    // missing path named like an archive, is taken for an archive.
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists ? !S_ISDIR(info.st_mode) : hasZipExtension(path)) return std::make_unique<ZipSource>(path);
    return std::make_unique<FolderSource>(path);
}

std::string sizeMismatchReason(size_t actual, size_t expected) {
    return "file is " + std::to_string(actual) + (actual == 1 ? " byte, " : " bytes, ") + std::to_string(expected) +
           " expected";
}

}  // namespace romset
