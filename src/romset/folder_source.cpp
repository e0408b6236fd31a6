#include "romset/folder_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace romset {

namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads until `size` bytes are in or the file ends; -1 with errno on an error.
ssize_t readFully(int fd, uint8_t* destination, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, destination + done, size - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

FolderSource::FolderSource(std::string folder) : folder_(std::move(folder)) {}

std::string FolderSource::displayPath(const char* name) const {
    if (folder_.empty()) return std::string("./") + name;
    if (folder_.back() == '/') return folder_ + name;
    return folder_ + "/" + name;
}

RomRead FolderSource::read(const char* name, void* destination, size_t size) {
    RomRead result;
    result.where = displayPath(name);
    // Without blocking: a FIFO or a device would otherwise hold the open (or
    // the read) until someone writes to it. Only a regular file is a ROM.
    Descriptor file(::open(result.where.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = std::strerror(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = std::strerror(EISDIR);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = "not a regular file";
        return result;
    }
    const ssize_t got = readFully(file.get(), static_cast<uint8_t*>(destination), size);
    if (got < 0) {
        result.status = RomRead::Status::cannotRead;
        result.reason = std::strerror(errno);
    } else if (static_cast<size_t>(got) < size) {
        result.status = RomRead::Status::cannotRead;
        result.reason = sizeMismatchReason(static_cast<size_t>(got), size);
    }
    return result;
}

}  // namespace romset
