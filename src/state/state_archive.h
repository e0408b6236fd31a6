// A section's fields are listed once, in one function of the form
//
//     template <class Archive> static void visit(Archive& archive, Record& record);
//
// naming each field with its width in the state. Run over a SizeArchive it
// counts the payload, over a WriteArchive it writes it, over a ReadArchive it
// reads it back: the three can never disagree on the order or the widths.
// A field's type must be exactly the width named, so a field whose type
// changes fails to build instead of silently changing the format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "state/byte_stream.h"

namespace state {

class SizeArchive {
public:
    void u8(uint8_t&) { size_ += 1; }
    void u16(uint16_t&) { size_ += 2; }
    void u32(uint32_t&) { size_ += 4; }
    void i32(int32_t&) { size_ += 4; }
    void u64(uint64_t&) { size_ += 8; }
    void f32(float&) { size_ += 4; }
    void flag(bool&) { size_ += 1; }
    void bytes(const uint8_t*&, size_t size) { size_ += size; }

    size_t size() const { return size_; }

private:
    size_t size_ = 0;
};

class WriteArchive {
public:
    explicit WriteArchive(ByteWriter& out) : out_(out) {}

    void u8(uint8_t& value) { out_.u8(value); }
    void u16(uint16_t& value) { out_.u16(value); }
    void u32(uint32_t& value) { out_.u32(value); }
    void i32(int32_t& value) { out_.i32(value); }
    void u64(uint64_t& value) { out_.u64(value); }
    void f32(float& value) { out_.f32(value); }
    void flag(bool& value) { out_.u8(value ? 1 : 0); }
    void bytes(const uint8_t*& data, size_t size) { out_.bytes(data, size); }

private:
    ByteWriter& out_;
};

// Past the end of the payload every field reads as zero and the reader fails
// (see ByteReader); a flag byte other than 0 or 1 makes the record invalid.
class ReadArchive {
public:
    explicit ReadArchive(ByteReader& in) : in_(in) {}

    void u8(uint8_t& value) { value = in_.u8(); }
    void u16(uint16_t& value) { value = in_.u16(); }
    void u32(uint32_t& value) { value = in_.u32(); }
    void i32(int32_t& value) { value = in_.i32(); }
    void u64(uint64_t& value) { value = in_.u64(); }
    void f32(float& value) { value = in_.f32(); }
    void flag(bool& value) {
        const uint8_t byte = in_.u8();
        flagsValid_ = flagsValid_ && byte <= 1;
        value = byte != 0;
    }
    // Points into the payload, which outlives the load.
    void bytes(const uint8_t*& data, size_t size) { data = in_.bytes(size); }

    bool flagsValid() const { return flagsValid_; }

private:
    ByteReader& in_;
    bool flagsValid_ = true;
};

}  // namespace state
