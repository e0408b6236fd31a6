// The header read by stb's PNG reader (the Windows build has no libpng): its
// info call reads the header and decodes nothing.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <climits>

#include "screenshot/png_size.h"

namespace screenshot {

std::optional<PngSize> pngSize(const std::vector<uint8_t>& bytes, std::string* error) {
    int width = 0, height = 0, channels = 0;
    if (bytes.size() > INT_MAX ||
        stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) == 0) {
        *error = std::string("not a PNG (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    return PngSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

}  // namespace screenshot
