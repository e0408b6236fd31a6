/*
 * Loads a file into memory through one descriptor: open, check type and size, then read. Failures
 * close the descriptor, put a reason in *error and return nothing, while an empty file gives an
 * empty vector.
 */
#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "files/failure.h"

namespace files {

using detail::fail;
using detail::systemError;

std::string tooLargeMessage(const std::string& path, uint64_t size, const std::string& kind) {
    return path + " is too large (" + std::to_string(size) + " bytes) to be " + kind;
}

std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, size_t maxSize, const std::string& kind,
                                                    std::string* error) {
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
    // The check is made on the open descriptor, not the path, so the file checked is the file read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(error, path + " is not a regular file");
        return std::nullopt;
    }
    // Compared before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<uint64_t>(info.st_size) > maxSize) {
        ::close(fd);
        fail(error, tooLargeMessage(path, static_cast<uint64_t>(info.st_size), kind));
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t got = 0;
    // read() may return fewer bytes than asked for, so it repeats until the size seen by fstat is
    // reached; bytes added later are not read.
    while (got < bytes.size()) {
        const auto n = ::read(fd, bytes.data() + got, static_cast<unsigned>(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close(), which may overwrite errno.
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

}  // namespace files
