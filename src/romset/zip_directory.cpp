#include "romset/zip_directory.h"

#include <algorithm>
#include <cstring>

#include "romset/zip_name.h"

namespace romset {

namespace {

constexpr size_t kEndRecord = 22;
constexpr size_t kLocator64 = 20;
constexpr size_t kEndRecord64 = 56;
constexpr size_t kEntryHeader = 46;
constexpr size_t kLongestComment = 65535;

const char* const kNotAZip = "not a zip archive";
const char* const kInconsistent = "Zip archive inconsistent";
const char* const kMultiDisk = "Multi-disk zip archives not supported";

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) { return u16(p) | static_cast<uint32_t>(u16(p + 2)) << 16; }
uint64_t u64(const uint8_t* p) { return u32(p) | static_cast<uint64_t>(u32(p + 4)) << 32; }

struct Span {
    uint64_t count = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
};

// Why reading failed; the bytes' own failure is marked so that a caller can
// tell it from a broken archive.
struct Failure {
    std::string text;
    bool readFailed = false;
};

bool readAt(ArchiveBytes& bytes, uint64_t offset, std::vector<uint8_t>& into, size_t count, Failure* failure) {
    into.resize(count);
    std::string reason;
    if (count == 0 || bytes.read(offset, into.data(), count, &reason)) return true;
    failure->text = reason.empty() ? "Read error" : "Read error: " + reason;
    failure->readFailed = true;
    return false;
}

// The ZIP64 end record the locator before the end record points to.
bool readEnd64(ArchiveBytes& bytes, const uint8_t* locator, uint64_t endAt, const Span& end32, Span* span,
               Failure* failure) {
    const uint64_t at = u64(locator + 8);
    if (u32(locator + 4) != 0 || u32(locator + 16) > 1) {
        failure->text = kMultiDisk;
        return false;
    }
    if (at + kEndRecord64 > endAt) {
        failure->text = kInconsistent;
        return false;
    }
    std::vector<uint8_t> record;
    if (!readAt(bytes, at, record, kEndRecord64, failure)) return false;
    const uint8_t* r = record.data();
    if (std::memcmp(r, "PK\6\6", 4) != 0) {
        failure->text = kInconsistent;
        return false;
    }
    if (u32(r + 16) != 0 || u32(r + 20) != 0) {
        failure->text = kMultiDisk;
        return false;
    }
    if (u64(r + 24) != u64(r + 32)) {
        failure->text = kMultiDisk;
        return false;
    }
    span->count = u64(r + 32);
    span->size = u64(r + 40);
    span->offset = u64(r + 48);
    // Where the classic record holds a real value, it must agree.
    if ((end32.count != 0xFFFF && end32.count != span->count) ||
        (end32.size != 0xFFFFFFFF && end32.size != span->size) ||
        (end32.offset != 0xFFFFFFFF && end32.offset != span->offset)) {
        failure->text = kInconsistent;
        return false;
    }
    if (span->offset + span->size < span->offset || span->offset + span->size > at) {
        failure->text = kInconsistent;
        return false;
    }
    return true;
}

// Sizes and the offset the ZIP64 extra field holds for those the entry marks
// as too large for its own fields.
bool applyZip64(ZipEntry& entry, const uint8_t* extra, size_t length, bool wantSize, bool wantPacked,
                bool wantOffset) {
    for (size_t at = 0; at + 4 <= length;) {
        const uint16_t id = u16(extra + at);
        const size_t size = u16(extra + at + 2);
        if (at + 4 + size > length) return false;
        if (id == 0x0001) {
            const uint8_t* field = extra + at + 4;
            size_t used = 0;
            auto take = [&](bool wanted, uint64_t* value) {
                if (!wanted) return true;
                if (used + 8 > size) return false;
                *value = u64(field + used);
                used += 8;
                return true;
            };
            return take(wantSize, &entry.size) && take(wantPacked, &entry.packedSize) &&
                   take(wantOffset, &entry.localHeader);
        }
        at += 4 + size;
    }
    return true;  // no ZIP64 field: the values stay as they are
}

// A member packed with the AES method must say so in its extra field.
bool hasAesField(const uint8_t* extra, size_t length) {
    for (size_t at = 0; at + 4 <= length;) {
        const size_t size = u16(extra + at + 2);
        if (at + 4 + size > length) return false;
        if (u16(extra + at) == 0x9901) return size >= 7 && std::memcmp(extra + at + 6, "AE", 2) == 0;
        at += 4 + size;
    }
    return false;
}

// An extra field is a run of (id, length, data); up to three zero bytes of
// padding may follow.
bool wellFormed(const uint8_t* extra, size_t length) {
    size_t at = 0;
    while (length - at >= 4) {
        const size_t size = u16(extra + at + 2);
        if (length - at - 4 < size) return false;
        at += 4 + size;
    }
    for (; at < length; ++at)
        if (extra[at] != 0) return false;
    return true;
}

// The entries the directory's bytes hold, as many as declared and no bytes
// left over. Without ZIP64 records, some archivers write only the low 16 bits
// of a count past 65535: more entries where the count ends stand for another
// 65536 each.
bool readEntries(const std::vector<uint8_t>& directory, uint64_t count, bool zip64, std::vector<ZipEntry>* entries,
                 Failure* failure) {
    size_t at = 0;
    bool grown = false;
    entries->reserve(static_cast<size_t>(std::min<uint64_t>(count, directory.size() / kEntryHeader + 1)));
    while (at < directory.size()) {
        if (entries->size() == count) {
            if (zip64 || directory.size() - at < kEntryHeader) break;
            count += 0x10000;
            grown = true;
        }
        const uint8_t* e = directory.data() + at;
        if (directory.size() - at < kEntryHeader || std::memcmp(e, "PK\1\2", 4) != 0) {
            failure->text = grown ? kInconsistent : kNotAZip;
            return false;
        }
        const size_t nameLength = u16(e + 28), extraLength = u16(e + 30), commentLength = u16(e + 32);
        if (directory.size() - at - kEntryHeader < nameLength + extraLength + commentLength) {
            failure->text = kInconsistent;
            return false;
        }
        ZipEntry entry;
        entry.flags = u16(e + 8);
        const uint8_t* name = e + kEntryHeader;
        const NameEncoding encoding = guessEncoding(name, nameLength);
        // A name or comment marked as UTF-8 that is not.
        if ((entry.flags & 0x800) != 0 &&
            (encoding == NameEncoding::codePage437 ||
             guessEncoding(name + nameLength + extraLength, commentLength) == NameEncoding::codePage437)) {
            failure->text = kInconsistent;
            return false;
        }
        const std::string shown = encoding == NameEncoding::codePage437
                                      ? codePage437ToUtf8(name, nameLength)
                                      : std::string(reinterpret_cast<const char*>(name), nameLength);
        entry.name.assign(shown.c_str());  // up to any NUL
        entry.method = u16(e + 10);
        entry.crc = u32(e + 16);
        entry.packedSize = u32(e + 20);
        entry.size = u32(e + 24);
        entry.localHeader = u32(e + 42);
        const uint8_t* extra = e + kEntryHeader + nameLength;
        if (!wellFormed(extra, extraLength) ||
            !applyZip64(entry, extra, extraLength, entry.size == 0xFFFFFFFF, entry.packedSize == 0xFFFFFFFF,
                        entry.localHeader == 0xFFFFFFFF) ||
            (entry.method == 99 && !hasAesField(extra, extraLength))) {
            failure->text = kInconsistent;
            return false;
        }
        entries->push_back(std::move(entry));
        at += kEntryHeader + nameLength + extraLength + commentLength;
    }
    if (entries->size() != count || at != directory.size()) {
        failure->text = kInconsistent;
        return false;
    }
    return true;
}

// The directory an end record at `endAt` (its bytes at `end` in `tail`,
// which starts at `tailAt`) describes.
bool readFromEnd(ArchiveBytes& bytes, const std::vector<uint8_t>& tail, uint64_t tailAt, size_t end,
                 std::vector<ZipEntry>* entries, Failure* failure) {
    const uint8_t* r = tail.data() + end;
    const uint64_t endAt = tailAt + end;
    if (u16(r + 4) != 0 || u16(r + 6) != 0) {
        failure->text = kMultiDisk;
        return false;
    }
    if (u16(r + 8) != u16(r + 10)) {
        failure->text = kNotAZip;
        return false;
    }
    Span span{u16(r + 10), u32(r + 12), u32(r + 16)};
    const size_t comment = u16(r + 20);
    bool zip64 = false;
    if (end >= kLocator64 && std::memcmp(r - kLocator64, "PK\6\7", 4) == 0) {
        const Span classic = span;
        if (!readEnd64(bytes, r - kLocator64, endAt - kLocator64, classic, &span, failure)) return false;
        zip64 = true;
    } else if (span.offset + span.size > endAt) {
        failure->text = kInconsistent;
        return false;
    }
    if (tail.size() - end - kEndRecord < comment) {
        failure->text = kInconsistent;
        return false;
    }
    std::vector<uint8_t> directory;
    if (!readAt(bytes, span.offset, directory, static_cast<size_t>(span.size), failure)) return false;
    return readEntries(directory, span.count, zip64, entries, failure);
}

}  // namespace

// The end record is looked for in the archive's last bytes, from the
// earliest place it could start: the first one that leads to a readable
// directory is the archive's.
ZipDirectory readZipDirectory(ArchiveBytes& bytes) {
    ZipDirectory result;
    const uint64_t size = bytes.size();
    if (size < kEndRecord) {
        result.failure = kNotAZip;
        return result;
    }
    const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(size, kLongestComment + kEndRecord + kLocator64));
    const uint64_t tailAt = size - tailSize;
    std::vector<uint8_t> tail;
    Failure failure{kNotAZip, false};
    if (!readAt(bytes, tailAt, tail, tailSize, &failure)) {
        result.failure = failure.text;
        result.readFailed = true;
        return result;
    }
    for (size_t at = 0; at + kEndRecord <= tail.size(); ++at) {  // only where a whole record fits
        if (std::memcmp(tail.data() + at, "PK\5\6", 4) != 0) continue;
        std::vector<ZipEntry> entries;
        Failure attempt;
        if (readFromEnd(bytes, tail, tailAt, at, &entries, &attempt)) {
            result.entries = std::move(entries);
            return result;
        }
        failure = attempt;
        if (failure.readFailed) break;
    }
    result.failure = failure.text;
    result.readFailed = failure.readFailed;
    return result;
}

}  // namespace romset
