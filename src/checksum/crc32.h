// The CRC-32 of ROM files and saved states (the polynomial zlib's crc32 and
// zip archives use), in a form that needs no library: the same function in
// every build, the WebAssembly one included.
#pragma once

#include <cstddef>
#include <cstdint>

namespace checksum {

// The CRC-32 of `size` bytes, continuing from `crc` (0 for a first block).
uint32_t crc32(const void* data, size_t size, uint32_t crc = 0);

}  // namespace checksum
