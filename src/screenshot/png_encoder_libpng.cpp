// The screenshot PNG encoded by libpng.
#include "screenshot/png_encoder.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "screenshot/png_screenshot.h"

namespace {

void fail(std::string* error, std::string reason) {
    if (error != nullptr) *error = std::move(reason);
}

// libpng reports errors by calling this and never returning; the message is
// kept for the caller and control goes back to the setjmp in the writer.
void onPngError(png_structp png, png_const_charp message) {
    auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
    if (reason != nullptr) *reason = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool encodeScreenshotPng(FILE* file, const std::string& name, const std::vector<uint8_t>& rgb, std::string* error) {
    // The rows, built before anything can jump; libpng only reads them.
    std::vector<png_bytep> rows(kScreenshotHeight);
    for (int y = 0; y < kScreenshotHeight; ++y)
        rows[y] = const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * kScreenshotWidth * 3]);

    std::string reason;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        fail(error, "cannot start the PNG writer");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fail(error, "cannot write " + name + ": " + reason);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kScreenshotWidth, kScreenshotHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file) != 0) {
        fail(error, "cannot write " + name + ": " + std::strerror(errno));
        return false;
    }
    return true;
}
