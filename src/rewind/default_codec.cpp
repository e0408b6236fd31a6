/*
 * The preprocessor picks the codec, so a build has one default.
 */
#include "rewind/frame_codec.h"

namespace rewinding {

std::unique_ptr<FrameCodec> makeDefaultCodec() {
#ifdef KELVORAN_HAVE_ZSTD
    return makeZstdCodec();
#else
    return makeZlibCodec();
#endif
}

}  // namespace rewinding
