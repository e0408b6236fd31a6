// How the rewind history packs one frame's bytes (a state, or its difference
// from its neighbour, mostly zeros): zstd where the build has it, zlib on the
// Windows build, which has no zstd for its cross compiler. bench/rewind
// measures both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rewinding {

class FrameCodec {
public:
    virtual ~FrameCodec() = default;
    virtual const char* name() const = 0;
    // Replaces *packed with the packed bytes. Throws std::bad_alloc when the
    // memory is not there.
    virtual void pack(const uint8_t* bytes, size_t size, std::vector<uint8_t>* packed) = 0;
    // Unpacks exactly `size` bytes into `out`; false when the packed bytes do
    // not give that.
    virtual bool unpack(const std::vector<uint8_t>& packed, uint8_t* out, size_t size) = 0;
};

std::unique_ptr<FrameCodec> makeZlibCodec();
#ifdef KELVORAN_HAVE_ZSTD
std::unique_ptr<FrameCodec> makeZstdCodec();
#endif
// The codec the history uses.
std::unique_ptr<FrameCodec> makeDefaultCodec();

}  // namespace rewinding
