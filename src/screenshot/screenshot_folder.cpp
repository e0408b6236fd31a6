#include "screenshot/screenshot_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0  // Windows: no exec to keep it from
#endif

namespace screenshot {

namespace {

constexpr const char* kPrefix = "kelvoran-";

constexpr long kLargestNumber = 999999999;
#ifdef _WIN32
constexpr const char* kSeparator = "\\";
#else
constexpr const char* kSeparator = "/";
#endif

// kelvoran-0001.png, ..., kelvoran-12345.png.
std::string nameFor(long number, const std::string& suffix) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%04ld%s", kPrefix, number, suffix.c_str());
    return name;
}

// The number of a name as nameFor spells it, or -1 ("kelvoran-01.png" is
// not the name of number 1).
long numberOf(const std::string& name, const std::string& suffix) {
    const std::string prefix = kPrefix;
    if (name.size() <= prefix.size() + suffix.size()) return -1;
    if (name.compare(0, prefix.size(), prefix) != 0) return -1;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return -1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    const long number = std::strtol(digits.c_str(), nullptr, 10);
    return number >= 1 && nameFor(number, suffix) == name ? number : -1;
}

}  // namespace

std::string defaultScreenshotFolder() {
#ifdef _WIN32
    // The player's Pictures folder: %USERPROFILE%\Pictures\kelvoran.
    const char* profile = std::getenv("USERPROFILE");
    if (profile == nullptr || profile[0] == '\0') return {};
    return std::string(profile) + "\\Pictures\\kelvoran";
#else
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures != nullptr && pictures[0] == '/') return std::string(pictures) + "/kelvoran";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/Pictures/kelvoran";
#endif
}

std::string defaultVideoFolder() {
#ifdef _WIN32
    const char* profile = std::getenv("USERPROFILE");
    if (profile == nullptr || profile[0] == '\0') return {};
    return std::string(profile) + "\\Videos\\kelvoran";
#else
    const char* videos = std::getenv("XDG_VIDEOS_DIR");
    if (videos != nullptr && videos[0] == '/') return std::string(videos) + "/kelvoran";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/Videos/kelvoran";
#endif
}

std::optional<std::string> createNextScreenshotFile(const std::string& folder, std::string* error) {
    return createNextNumberedFile(folder, ".png", error);
}

std::optional<std::string> createNextNumberedFile(const std::string& folder, const std::string& suffix,
                                                  std::string* error) {
    namespace fs = std::filesystem;
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        *error = "cannot make the folder " + folder + ": " + failure.message();
        return std::nullopt;
    }
    // The numbers taken, as our own names spell them: a stray high number
    // leaves every lower free one usable.
    std::set<long> taken;
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure)) {
        const long number = numberOf(entry->path().filename().string(), suffix);
        if (number > 0) taken.insert(number);
    }
    if (failure) {
        *error = "cannot read the folder " + folder + ": " + failure.message();
        return std::nullopt;
    }
    // The lowest free number. Another program may take it between the listing
    // and the creation, or a name may differ only in case on a folder that
    // does not tell cases apart: then the next free one is tried.
    long next = 1;
    for (int attempt = 0; attempt < 1000; ++attempt, ++next) {
        while (taken.count(next) != 0) ++next;
        if (next > kLargestNumber) break;
        const std::string path = folder + kSeparator + nameFor(next, suffix);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            *error = "cannot create " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    *error = "no free name in " + folder;
    return std::nullopt;
}

}  // namespace screenshot
