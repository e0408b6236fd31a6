/*
 * Decides whether two paths lead to one file, and whether a path leads to something other than a
 * plain file. Both questions are put to stat, which follows links; resolving the paths is the
 * fallback where stat gives no identity.
 */
#include "files/file_identity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace files {

namespace {

// Links in the part of the path that exists are followed and the rest is tidied as text, so
// ./new.wav and new.wav agree.
std::string resolvedPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved).string();
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    // A file that exists cannot be one that does not.
    if (firstExists != secondExists) return false;
#ifndef _WIN32
    if (firstExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#endif
    // Neither exists yet (or Windows, whose inode numbers mean nothing here):
    // they are one file when they resolve to one path.
    return resolvedPath(a) == resolvedPath(b);
}

bool isSpecialFile(const std::string& path, std::string* what) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    const char* kind = nullptr;
    if (S_ISDIR(info.st_mode)) kind = "a folder";
#ifndef _WIN32
    else if (S_ISFIFO(info.st_mode)) kind = "a FIFO";
    else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) kind = "a device";
    else if (S_ISSOCK(info.st_mode)) kind = "a socket";
#endif
    else if (!S_ISREG(info.st_mode)) kind = "not a regular file";
    if (kind == nullptr) return false;
    if (what) *what = kind;
    return true;
}

}  // namespace files
