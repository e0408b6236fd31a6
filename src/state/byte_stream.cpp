/*
 * Builds multi-byte values from single bytes with shifts, low byte first, so the host's own byte
 * order does not matter. The appending writers here all end in u8, while the readers take their
 * span from ByteReader::bytes, which alone checks the bounds and moves the offset.
 */
#include "state/byte_stream.h"

#include <cstring>

namespace state {

void ByteWriter::u16(uint16_t value) {
    u8(static_cast<uint8_t>(value));
    u8(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::u32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) u8(static_cast<uint8_t>(value >> shift));
}

void ByteWriter::u64(uint64_t value) {
    u32(static_cast<uint32_t>(value));
    u32(static_cast<uint32_t>(value >> 32));
}

void ByteWriter::f32(float value) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
}

void ByteWriter::patchU32(size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) out_[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

const uint8_t* ByteReader::bytes(size_t size) {
    // Comparing with what is left avoids an overflow in offset_ + size. With 2 bytes left, a
    // 4-byte read fails without moving the offset, and later reads fail too.
    if (!ok_ || size > size_ - offset_) {
        ok_ = false;
        return nullptr;
    }
    const uint8_t* at = data_ + offset_;
    offset_ += size;
    return at;
}

uint8_t ByteReader::u8() {
    const uint8_t* at = bytes(1);
    return at ? at[0] : 0;
}

uint16_t ByteReader::u16() {
    const uint8_t* at = bytes(2);
    return at ? static_cast<uint16_t>(at[0] | at[1] << 8) : 0;
}

uint32_t ByteReader::u32() {
    const uint8_t* at = bytes(4);
    if (!at) return 0;
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

uint64_t ByteReader::u64() {
    // Read in its own statement because the operands of | have no fixed evaluation order.
    const uint64_t low = u32();
    return low | static_cast<uint64_t>(u32()) << 32;
}

float ByteReader::f32() {
    const uint32_t bits = u32();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace state
