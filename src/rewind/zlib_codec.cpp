#include <zlib.h>

#include <new>

#include "rewind/frame_codec.h"

namespace rewinding {
namespace {

// Level 1: a difference of two frames is mostly zeros, and the higher levels
// cost several times the time for a few per cent fewer bytes.
class ZlibCodec final : public FrameCodec {
public:
    const char* name() const override { return "zlib"; }
    void pack(const uint8_t* bytes, size_t size, std::vector<uint8_t>* packed) override {
        uLongf length = compressBound(static_cast<uLong>(size));
        packed->resize(length);
        if (compress2(packed->data(), &length, bytes, static_cast<uLong>(size), 1) != Z_OK) throw std::bad_alloc();
        packed->resize(length);
        packed->shrink_to_fit();
    }
    bool unpack(const std::vector<uint8_t>& packed, uint8_t* out, size_t size) override {
        uLongf length = static_cast<uLongf>(size);
        return uncompress(out, &length, packed.data(), static_cast<uLong>(packed.size())) == Z_OK && length == size;
    }
};

}  // namespace

std::unique_ptr<FrameCodec> makeZlibCodec() { return std::make_unique<ZlibCodec>(); }

}  // namespace rewinding
