#include "state/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace state {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::string systemError(int number) { return std::strerror(number); }

#ifndef _WIN32
// The folder's entry for the new name reaches the disk too.
void syncDirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

}  // namespace

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
#ifdef _WIN32
    std::string temporary = path + ".tmp" + std::to_string(GetCurrentProcessId());
    const int fd = ::_open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
#endif
    if (fd < 0) return fail(error, "cannot create a file next to " + path + ": " + systemError(errno));
#ifndef _WIN32
    // mkstemp makes the file private; give it the permissions any new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
#endif

    size_t written = 0;
    int failure = 0;
    while (written < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + written, static_cast<unsigned>(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<size_t>(n);
    }
#ifdef _WIN32
    if (failure == 0 && ::_commit(fd) != 0) failure = errno;
#else
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
#endif
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        std::remove(temporary.c_str());
        return fail(error, "cannot write " + path + ": " + systemError(failure));
    }
#ifdef _WIN32
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        std::remove(temporary.c_str());
        return fail(error, "cannot replace " + path + " (error " + std::to_string(GetLastError()) + ")");
    }
#else
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        std::remove(temporary.c_str());
        return fail(error, "cannot replace " + path + ": " + systemError(renameError));
    }
    syncDirectoryOf(path);
#endif
    return true;
}

std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, size_t maxSize, std::string* error) {
    // Non-blocking open: opening a FIFO with no writer would otherwise wait for one.
#ifdef _WIN32
    const int fd = ::_open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
    if (fd < 0) {
        fail(error, "cannot open " + path + ": " + systemError(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(error, path + " is not a regular file");
        return std::nullopt;
    }
    if (static_cast<uint64_t>(info.st_size) > maxSize) {
        ::close(fd);
        fail(error, path + " is too large (" + std::to_string(info.st_size) + " bytes) to be a state");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const auto n = ::read(fd, bytes.data() + got, static_cast<unsigned>(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int readError = errno;
            ::close(fd);
            fail(error, "cannot read " + path + ": " + systemError(readError));
            return std::nullopt;
        }
        if (n == 0) break;  // shrank while being read: what is there is what the loader judges
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

}  // namespace state
