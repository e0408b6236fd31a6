// The header read by libpng: its simplified reader stops before the pixels.
#include <png.h>

#include "screenshot/png_size.h"

namespace screenshot {

std::optional<PngSize> pngSize(const std::vector<uint8_t>& bytes, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        *error = std::string("not a PNG (") + image.message + ")";
        png_image_free(&image);
        return std::nullopt;
    }
    const PngSize size{image.width, image.height};
    png_image_free(&image);
    return size;
}

}  // namespace screenshot
