// Little-endian, fixed-width readers and writers for the state format. Every
// field is written and read one by one, never as a copy of a host struct, so
// a state means the same on every host and compiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace state {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void u8(uint8_t value) { out_.push_back(value); }
    void u16(uint16_t value);
    void u32(uint32_t value);
    void u64(uint64_t value);
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void f32(float value);  // IEEE 754 single, by its bits
    void bytes(const uint8_t* data, size_t size) { out_.insert(out_.end(), data, data + size); }
    void tag(const char (&name)[5]) { bytes(reinterpret_cast<const uint8_t*>(name), 4); }

    size_t size() const { return out_.size(); }
    // Overwrites a 32-bit field written earlier (lengths known only afterwards).
    void patchU32(size_t at, uint32_t value);

private:
    std::vector<uint8_t>& out_;
};

// Reads from a fixed span. A read past the end yields zeros and marks the
// reader as failed, so a decoder checks ok() once at the end.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32();
    // The next `size` bytes in place, or null (and failed) when fewer are left.
    const uint8_t* bytes(size_t size);

    bool ok() const { return ok_; }
    size_t offset() const { return offset_; }
    size_t remaining() const { return size_ - offset_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace state
