// The latest touch of each byte of the address space while a debugger is
// attached: read, written or run as part of an instruction, and in which
// frame; bytes never touched since are told apart. What the memory view
// shades its bytes by.
#pragma once

#include <cstdint>
#include <vector>

enum class Touch : uint8_t { None, Read, Write, Run };

class MemoryTouches {
public:
    MemoryTouches() : kind_(65536, Touch::None), frame_(65536, 0) {}

    void read(uint16_t address, int64_t frame) { mark(address, Touch::Read, frame); }
    void write(uint16_t address, int64_t frame) { mark(address, Touch::Write, frame); }
    // The bytes of an instruction of `length` bytes at `address`.
    void ran(uint16_t address, int length, int64_t frame) {
        for (int k = 0; k < length; ++k) mark(static_cast<uint16_t>(address + k), Touch::Run, frame);
    }
    void clear();

    Touch latest(uint16_t address) const { return kind_[address]; }
    // The frame of the latest touch (meaningless for a byte never touched).
    int64_t frameOf(uint16_t address) const { return frame_[address]; }

private:
    void mark(uint16_t address, Touch kind, int64_t frame) {
        kind_[address] = kind;
        frame_[address] = static_cast<int32_t>(frame);
    }
    std::vector<Touch> kind_;
    std::vector<int32_t> frame_;
};
