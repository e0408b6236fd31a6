#include "romset/zip_source.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace romset {

namespace {

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Folders that archivers add beside the real contents and that hold no ROMs.
bool isArchiverClutter(const std::string& topFolder) { return topFolder == "__MACOSX"; }

}  // namespace

ZipSource::ZipSource(std::string archivePath) : archivePath_(std::move(archivePath)) {
    open();
    if (archive_ != nullptr) indexMembers();
}

ZipSource::~ZipSource() {
    if (archive_ != nullptr) zip_discard(archive_);
}

// The archive is opened through a descriptor of our own, without blocking, so
// that a FIFO or a device named as the ROM set is refused instead of waited on.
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
    int code = 0;
    archive_ = zip_fdopen(fd, 0, &code);  // owns fd from here on success
    if (archive_ == nullptr) {
        ::close(fd);
        openFailure_ = code == ZIP_ER_NOZIP ? "not a zip archive" : zipErrorText(code);
    }
}

void ZipSource::indexMembers() {
    std::set<std::string> topFolders;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* stored = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (stored == nullptr) continue;
        const std::string name = stored;
        const size_t slash = name.find('/');
        if (slash == std::string::npos) {
            members_.push_back({name, name, true, static_cast<unsigned long long>(i)});
            continue;
        }
        const std::string folder = name.substr(0, slash);
        if (!isArchiverClutter(folder)) topFolders.insert(folder);
        const std::string rest = name.substr(slash + 1);
        // Only files directly inside a top folder; deeper ones and folder entries are not ROMs.
        if (!rest.empty() && rest.find('/') == std::string::npos)
            members_.push_back({name, rest, false, static_cast<unsigned long long>(i)});
    }
    if (topFolders.size() == 1) topFolder_ = *topFolders.begin();
}

// A member at the root first, then one in the one top folder; an exact-case
// match before a match that differs in case.
const ZipSource::Member* ZipSource::find(const char* name) const {
    const Member* best = nullptr;
    int bestRank = 0;
    for (const Member& member : members_) {
        if (!member.atRoot && (topFolder_.empty() || member.fullName.compare(0, topFolder_.size(), topFolder_) != 0 ||
                               member.fullName[topFolder_.size()] != '/'))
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
    if (archive_ == nullptr) {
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
    result.where = archivePath_ + ": " + member->fullName;

    zip_file_t* file = zip_fopen_index(archive_, member->index, 0);
    if (file == nullptr) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = zip_error_strerror(zip_get_error(archive_));
        return result;
    }
    // The member's declared size is not trusted: at most one byte more than the
    // slot is read, enough to tell a longer member from an exact one. Reading
    // to the member's end is what makes libzip check its CRC.
    std::vector<uint8_t> buffer(size + 1);
    size_t done = 0;
    bool failed = false;
    while (done < buffer.size()) {
        const zip_int64_t got = zip_fread(file, buffer.data() + done, buffer.size() - done);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    if (failed) {
        result.status = RomRead::Status::cannotRead;
        result.reason = zip_error_strerror(zip_file_get_error(file));
    } else if (done < size) {
        result.status = RomRead::Status::cannotRead;
        result.reason = sizeMismatchReason(done, size);
    } else {
        std::memcpy(destination, buffer.data(), size);
    }
    zip_fclose(file);
    return result;
}

}  // namespace romset
