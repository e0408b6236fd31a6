/*
 * Packs and unpacks frames with zstd, compiled only where KELVORAN_HAVE_ZSTD is defined. The
 * constructor creates one context for each direction and every call reuses them, so calls in the
 * same direction on one codec must not overlap.
 */
#ifdef KELVORAN_HAVE_ZSTD
#include <zstd.h>

#include <new>

#include "rewind/frame_codec.h"

namespace rewinding {
namespace {

// Level 1 with contexts kept from frame to frame: no allocation per frame.
class ZstdCodec final : public FrameCodec {
public:
    ZstdCodec() : packer_(ZSTD_createCCtx()), unpacker_(ZSTD_createDCtx()) {
        if (packer_ == nullptr || unpacker_ == nullptr) {
            // No destructor runs after a throwing constructor, so a context that was created is
            // freed here; zstd's free functions accept null.
            release();
            throw std::bad_alloc();
        }
    }
    ~ZstdCodec() override { release(); }
    const char* name() const override { return "zstd"; }
    void pack(const uint8_t* bytes, size_t size, std::vector<uint8_t>* packed) override {
        packed->resize(ZSTD_compressBound(size));
        const size_t length = ZSTD_compressCCtx(packer_, packed->data(), packed->size(), bytes, size, 1);
        if (ZSTD_isError(length)) throw std::bad_alloc();
        // The buffer was sized for the worst case; cutting it to length drops the unused tail.
        packed->resize(length);
        packed->shrink_to_fit();
    }
    bool unpack(const std::vector<uint8_t>& packed, uint8_t* out, size_t size) override {
        const size_t length = ZSTD_decompressDCtx(unpacker_, out, size, packed.data(), packed.size());
        return !ZSTD_isError(length) && length == size;
    }

private:
    void release() {
        ZSTD_freeCCtx(packer_);
        ZSTD_freeDCtx(unpacker_);
    }
    ZSTD_CCtx* packer_;
    ZSTD_DCtx* unpacker_;
};

}  // namespace

std::unique_ptr<FrameCodec> makeZstdCodec() { return std::make_unique<ZstdCodec>(); }

}  // namespace rewinding
#endif
