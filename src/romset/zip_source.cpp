#include "romset/zip_source.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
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

// Far above any ROM of the set, low enough that a member claiming (or
// inflating to) gigabytes is refused after a few milliseconds of reading.
constexpr zip_uint64_t kLargestMember = 4 * 1024 * 1024;

std::string tooLargeReason() { return "file is larger than " + std::to_string(kLargestMember >> 20) + " MB"; }

// What reading a member to its end gave: the bytes the slot takes, and the
// length and CRC of everything the member held.
struct MemberRead {
    std::vector<uint8_t> head;
    zip_uint64_t length = 0;  // stops counting one chunk past the cap
    uint32_t crc = 0;
    int zipError = ZIP_ER_OK;
    std::string zipReason;
};

// Only the slot's bytes are kept: the rest passes through one chunk buffer,
// counted and folded into the CRC.
MemberRead readToEnd(zip_file_t* file, size_t slotSize) {
    MemberRead got;
    got.head.reserve(slotSize);
    got.crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    uint8_t chunk[16384];
    while (got.length <= kLargestMember) {
        const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            zip_error_t* error = zip_file_get_error(file);
            got.zipError = zip_error_code_zip(error);
            got.zipReason = zip_error_strerror(error);
            break;
        }
        if (n == 0) break;
        const size_t count = static_cast<size_t>(n);
        const size_t kept = std::min(count, slotSize - got.head.size());
        got.head.insert(got.head.end(), chunk, chunk + kept);
        got.crc = static_cast<uint32_t>(crc32(got.crc, chunk, static_cast<uInt>(count)));
        got.length += count;
    }
    return got;
}

// Empty when the member is whole and consistent with what the archive
// declares for it and long enough for its slot, else why not.
std::string judge(const MemberRead& got, const zip_stat_t& declared, size_t slotSize) {
    if (got.zipError == ZIP_ER_EOF) return "runs past the end of the archive";
    if (got.zipError != ZIP_ER_OK) return got.zipReason;
    if (got.length > kLargestMember) return tooLargeReason();
    if ((declared.valid & ZIP_STAT_SIZE) != 0 && got.length != declared.size)
        return "file is " + std::to_string(got.length) + " bytes, the archive declares " + std::to_string(declared.size);
    if ((declared.valid & ZIP_STAT_CRC) != 0 && got.crc != declared.crc) return "CRC error";
    if (got.length < slotSize) return sizeMismatchReason(static_cast<size_t>(got.length), slotSize);
    return {};
}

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

    // Every member is read to its very end, whatever the slot takes: only
    // then are its CRC and its length known, and a member whose data runs
    // into the next one or past the archive shows itself.
    zip_stat_t declared;
    zip_stat_init(&declared);
    if (zip_stat_index(archive_, member->index, 0, &declared) != 0) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = zip_error_strerror(zip_get_error(archive_));
        return result;
    }
    // A declared size beyond the cap is refused before anything is read.
    if ((declared.valid & ZIP_STAT_SIZE) != 0 && declared.size > kLargestMember) {
        result.status = RomRead::Status::cannotRead;
        result.reason = tooLargeReason();
        return result;
    }
    zip_file_t* file = zip_fopen_index(archive_, member->index, 0);
    if (file == nullptr) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = zip_error_strerror(zip_get_error(archive_));
        return result;
    }
    const MemberRead got = readToEnd(file, size);
    zip_fclose(file);
    result.reason = judge(got, declared, size);
    if (!result.reason.empty()) {
        result.status = RomRead::Status::cannotRead;
        return result;
    }
    std::memcpy(destination, got.head.data(), size);
    return result;
}

}  // namespace romset
