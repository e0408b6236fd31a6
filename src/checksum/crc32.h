// The CRC-32 of ROM files and saved states (the polynomial zlib's crc32 and
// zip archives use): zlib's own where the build has zlib, a table of ours
// where it has not (the WebAssembly build); the same values in every build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace checksum {

// The CRC-32 of `size` bytes, continuing from `crc` (0 for a first block).
uint32_t crc32(const void* data, size_t size, uint32_t crc = 0);

// The same, a byte at a time from a table: what crc32 is without zlib.
uint32_t crc32ByteByByte(const void* data, size_t size, uint32_t crc = 0);

}  // namespace checksum
