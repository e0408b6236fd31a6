#include "checksum/crc32.h"

#include <array>

#ifdef KELVORAN_HAVE_ZLIB
#include <zlib.h>
#endif

namespace checksum {

namespace {

// One entry per byte value, for the reflected polynomial 0xEDB88320.
constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

}  // namespace

uint32_t crc32ByteByByte(const void* data, size_t size, uint32_t crc) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t crc32(const void* data, size_t size, uint32_t crc) {
#ifdef KELVORAN_HAVE_ZLIB
    // zlib's, where the build has it: the same CRC, many bytes a step (a
    // saved state is 64 KB, and rewind and the debugger keep one a frame).
    const auto* bytes = static_cast<const Bytef*>(data);
    while (size > 0) {
        const auto chunk = static_cast<uInt>(size > 0x40000000u ? 0x40000000u : size);
        crc = static_cast<uint32_t>(::crc32(crc, bytes, chunk));
        bytes += chunk;
        size -= chunk;
    }
    return crc;
#else
    return crc32ByteByByte(data, size, crc);
#endif
}

}  // namespace checksum
