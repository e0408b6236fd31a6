#include "app/record_target.h"

#include <sys/stat.h>

#include <vector>

#include "files/file_conflicts.h"

namespace {

// The files the Board reads from a folder.
constexpr const char* kRomFileNames[] = {
    "zentomax.6e", "zentomax.6f", "zentomax.6h", "zentomax.6j", "82s126.1m",
    "zentomax.5e", "zentomax.5f", "82s123.7f",   "82s126.4a",
};

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

}  // namespace

std::optional<std::string> recordingOverRomSet(const std::string& recordFile, const std::string& romSet) {
    std::vector<files::NamedPath> romFiles;
    // What is not a folder is read as an archive; a missing folder holds
    // nothing to overwrite, but its files are named all the same.
    if (!romSet.empty() && !isFolder(romSet)) {
        romFiles.push_back({"the ROM set", romSet});
    } else {
        const std::string folder = romSet.empty() ? "." : romSet;
        for (const char* name : kRomFileNames) romFiles.push_back({"the ROM set", folder + "/" + name});
    }
    return files::findFileConflict(romFiles, {{"--record", recordFile}});
}
