// Our CRC-32, and its table form that builds without zlib, against zlib's,
// which the ROM identities and state files were first defined by: whole
// blocks and blocks fed in pieces.
#include "checksum/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

uint32_t zlibCrc(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(Crc32, EqualsZlibOnBlocksOfEverySize) {
    std::vector<uint8_t> bytes;
    uint32_t seed = 12345;
    for (size_t size : {0u, 1u, 3u, 255u, 256u, 4096u, 16385u}) {
        bytes.resize(size);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        EXPECT_EQ(checksum::crc32(bytes.data(), bytes.size()), zlibCrc(bytes)) << size << " bytes";
        EXPECT_EQ(checksum::crc32ByteByByte(bytes.data(), bytes.size()), zlibCrc(bytes)) << size << " bytes";
    }
}

TEST(Crc32, KnownValueAndContinuation) {
    const std::string text = "123456789";
    EXPECT_EQ(checksum::crc32(text.data(), text.size()), 0xCBF43926u);
    const uint32_t first = checksum::crc32(text.data(), 4);
    EXPECT_EQ(checksum::crc32(text.data() + 4, text.size() - 4, first), 0xCBF43926u);
    const uint32_t firstByByte = checksum::crc32ByteByByte(text.data(), 4);
    EXPECT_EQ(checksum::crc32ByteByByte(text.data() + 4, text.size() - 4, firstByByte), 0xCBF43926u);
}

}  // namespace
