// A frame codec that packs a number of frames with the codec it wraps, then
// runs out of memory: what a history does when memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "rewind/frame_codec.h"

class FailingCodec final : public rewinding::FrameCodec {
public:
    FailingCodec(int packs, std::unique_ptr<rewinding::FrameCodec> inner)
        : left_(packs), inner_(std::move(inner)) {}
    const char* name() const override { return "failing"; }
    void pack(const uint8_t* bytes, size_t size, std::vector<uint8_t>* packed) override {
        if (left_-- <= 0) throw std::bad_alloc();
        inner_->pack(bytes, size, packed);
    }
    bool unpack(const std::vector<uint8_t>& packed, uint8_t* out, size_t size) override {
        return inner_->unpack(packed, out, size);
    }

private:
    int left_;
    std::unique_ptr<rewinding::FrameCodec> inner_;
};
