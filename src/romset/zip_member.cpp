#include "romset/zip_member.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "checksum/crc32.h"
#include "romset/member_decoder.h"

namespace romset {

namespace {

// Far above any ROM of the set, low enough that a member claiming (or
// inflating to) gigabytes is refused after a few milliseconds of reading.
constexpr uint64_t kLargestMember = 4 * 1024 * 1024;

constexpr uint16_t kStored = 0, kDeflated = 8, kBzip2 = 12, kAes = 99;

// Packed members are unpacked in chunks of this size, and judged too large
// once a chunk takes them past the cap: damage found while unpacking that
// chunk still counts as damage.
constexpr uint64_t kChunk = 16384;

std::string tooLargeReason() { return "file is larger than " + std::to_string(kLargestMember >> 20) + " MB"; }

void refuse(RomRead& result, RomRead::Status status, std::string reason) {
    result.status = status;
    result.reason = std::move(reason);
}

// What the member's packed bytes hold: stored ones up to one byte past the
// cap, packed ones up to a chunk past it.
Decoded unpack(ChunkedInput& input, uint16_t method, uint64_t packedSize, std::vector<uint8_t>& out) {
    if (method == kDeflated) return inflateRaw(input, out, kLargestMember + kChunk);
    if (method == kBzip2) return bunzip2(input, out, kLargestMember + kChunk);
    const size_t count = static_cast<size_t>(packedSize > kLargestMember ? kLargestMember + 1 : packedSize);
    out.resize(count);
    for (uint8_t& byte : out)
        if (!input.byte(&byte)) return input.failed() ? Decoded::readFailed : Decoded::cutShort;
    return count > kLargestMember ? Decoded::overLimit : Decoded::ok;
}

}  // namespace

void readZipMember(ArchiveBytes& bytes, const ZipEntry& entry, void* destination, size_t size, RomRead& result) {
    // A declared size beyond the cap is refused before anything is read.
    if (entry.size > kLargestMember) return refuse(result, RomRead::Status::cannotRead, tooLargeReason());
    // Encrypted, by the old scheme or by AES (its own method number).
    if ((entry.flags & 1) != 0 || entry.method == kAes)
        return refuse(result, RomRead::Status::cannotOpen, "No password provided");
    if (entry.method != kStored && entry.method != kDeflated && entry.method != kBzip2)
        return refuse(result, RomRead::Status::cannotOpen, "Compression method not supported");

    // Where the data starts: after the local header's name and extra field,
    // whatever those hold.
    const uint64_t archiveSize = bytes.size();
    uint8_t lengths[4];
    std::string why;
    if (entry.localHeader > archiveSize || archiveSize - entry.localHeader < 30)
        return refuse(result, RomRead::Status::cannotOpen, "Invalid argument");
    if (!bytes.read(entry.localHeader + 26, lengths, sizeof lengths, &why))
        return refuse(result, RomRead::Status::cannotOpen, "Read error: " + why);
    const uint64_t nameLength = lengths[0] | static_cast<uint64_t>(lengths[1]) << 8;
    const uint64_t extraLength = lengths[2] | static_cast<uint64_t>(lengths[3]) << 8;
    const uint64_t dataAt = entry.localHeader + 30 + nameLength + extraLength;
    if (dataAt > archiveSize) return refuse(result, RomRead::Status::cannotRead, "Invalid argument");
    // Packed data declared past the end of the archive counts only if the
    // member needs it: a deflate stream may well end before.
    const uint64_t available = std::min(entry.packedSize, archiveSize - dataAt);

    // Every member is read to its very end, whatever the slot takes: only
    // then are its CRC and its length known, and a member whose data runs
    // into the next one shows itself.
    ChunkedInput input(bytes, dataAt, available);
    std::vector<uint8_t> out;
    const Decoded decoded = unpack(input, entry.method, entry.packedSize, out);
    if (decoded == Decoded::cutShort && available < entry.packedSize)
        return refuse(result, RomRead::Status::cannotRead, "runs past the end of the archive");
    switch (decoded) {
        case Decoded::overLimit: return refuse(result, RomRead::Status::cannotRead, tooLargeReason());
        case Decoded::readFailed:
            return refuse(result, RomRead::Status::cannotRead, "Read error: " + input.failure());
        case Decoded::invalid:
            return refuse(result, RomRead::Status::cannotRead,
                          entry.method == kDeflated ? "Zlib error: data error" : "Compressed data invalid");
        case Decoded::cutShort:  // judged by its length and CRC, as what it gave
        case Decoded::ok: break;
    }
    if (out.size() > kLargestMember) return refuse(result, RomRead::Status::cannotRead, tooLargeReason());
    // The CRC first: a member cut short is a CRC error before it is a wrong length.
    if (checksum::crc32(out.data(), out.size()) != entry.crc)
        return refuse(result, RomRead::Status::cannotRead, "CRC error");
    // Stored bytes are their own length: one other than declared is an
    // archive at odds with itself.
    if (entry.method == kStored && out.size() != entry.size)
        return refuse(result, RomRead::Status::cannotRead, "Zip archive inconsistent");
    if (out.size() != entry.size)
        return refuse(result, RomRead::Status::cannotRead,
                      "file is " + std::to_string(out.size()) + " bytes, the archive declares " +
                          std::to_string(entry.size));
    if (out.size() < size) return refuse(result, RomRead::Status::cannotRead, sizeMismatchReason(out.size(), size));
    std::memcpy(destination, out.data(), size);
}

}  // namespace romset
