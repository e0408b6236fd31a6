#include "romset/zip_source.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "romset/zip_member.h"

namespace romset {

namespace {

// Folders that archivers add beside the real contents and that hold no ROMs.
bool isArchiverClutter(const std::string& topFolder) { return topFolder == "__MACOSX"; }

// An archive file, read where it is asked.
class FileBytes final : public ArchiveBytes {
public:
    FileBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~FileBytes() override { ::close(fd_); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    uint64_t size() const override { return size_; }

    bool read(uint64_t offset, void* destination, size_t count, std::string* reason) override {
        auto* to = static_cast<uint8_t*>(destination);
        while (count > 0) {
            const ssize_t got = ::pread(fd_, to, count, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {  // an error, or the file shrank while being read
                *reason = got < 0 ? std::strerror(errno) : "Premature end of file";
                return false;
            }
            to += got;
            offset += static_cast<uint64_t>(got);
            count -= static_cast<size_t>(got);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_;
};

}  // namespace

ZipSource::ZipSource(std::string archivePath) : archivePath_(std::move(archivePath)) {
    open();
    if (bytes_) indexMembers();
}

ZipSource::ZipSource(std::string archiveName, std::shared_ptr<ArchiveBytes> bytes)
    : archivePath_(std::move(archiveName)), bytes_(std::move(bytes)) {
    indexMembers();
}

// The archive is opened without blocking, so that a FIFO or a device named as
// the ROM set is refused instead of waited on.
void ZipSource::open() {
    const int fd = ::open(archivePath_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        openFailure_ = std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        openFailure_ = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        ::close(fd);
        return;
    }
    bytes_ = std::make_unique<FileBytes>(fd, static_cast<uint64_t>(info.st_size));
}

void ZipSource::indexMembers() {
    ZipDirectory directory = readZipDirectory(*bytes_);
    if (!directory.failure.empty()) {
        openFailure_ = directory.failure;
        bytes_.reset();
        return;
    }
    entries_ = std::move(directory.entries);
    std::set<std::string> topFolders;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string& name = entries_[i].name;
        const size_t slash = name.find('/');
        if (slash == std::string::npos) {
            members_.push_back({name, true, i});
            continue;
        }
        const std::string folder = name.substr(0, slash);
        if (!isArchiverClutter(folder)) topFolders.insert(folder);
        const std::string rest = name.substr(slash + 1);
        // Only files directly inside a top folder; deeper ones and folder entries are not ROMs.
        if (!rest.empty() && rest.find('/') == std::string::npos) members_.push_back({rest, false, i});
    }
    if (topFolders.size() == 1) topFolder_ = *topFolders.begin();
}

// A member at the root first, then one in the one top folder; an exact-case
// match before a match that differs in case; the first of equals.
const ZipSource::Member* ZipSource::find(const char* name) const {
    const Member* best = nullptr;
    int bestRank = 0;
    for (const Member& member : members_) {
        const std::string& fullName = entries_[member.entry].name;
        if (!member.atRoot && (topFolder_.empty() || fullName.compare(0, topFolder_.size(), topFolder_) != 0 ||
                               fullName[topFolder_.size()] != '/'))
            continue;
        if (strcasecmp(member.baseName.c_str(), name) != 0) continue;
        const int rank = (member.atRoot ? 2 : 0) + (member.baseName == name ? 1 : 0) + 1;
        if (rank > bestRank) {
            best = &member;
            bestRank = rank;
        }
    }
    return best;
}

RomRead ZipSource::read(const char* name, void* destination, size_t size) {
    RomRead result;
    if (!bytes_) {
        result.status = RomRead::Status::cannotOpen;
        result.where = archivePath_;
        result.reason = openFailure_;
        return result;
    }
    const Member* member = find(name);
    if (member == nullptr) {
        result.status = RomRead::Status::cannotOpen;
        result.where = archivePath_ + ": " + name;
        result.reason = "not in the archive";
        return result;
    }
    const ZipEntry& entry = entries_[member->entry];
    result.where = archivePath_ + ": " + entry.name;
    readZipMember(*bytes_, entry, destination, size, result);
    return result;
}

}  // namespace romset
