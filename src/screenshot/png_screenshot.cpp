#include "screenshot/png_screenshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/soft/soft_direct_draw.h"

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

bool writeScreenshotPng(FILE* file, const std::string& name, const uint8_t* pixels, int pitch,
                        const platform::PALETTEENTRY* palette, std::string* error) {
    // The picture in RGB, built before anything can jump.
    std::vector<png_byte> rgb(static_cast<size_t>(kScreenshotWidth) * kScreenshotHeight * 3);
    for (int y = 0; y < kScreenshotHeight; ++y) {
        for (int x = 0; x < kScreenshotWidth; ++x) {
            const platform::PALETTEENTRY& colour = palette[pixels[static_cast<size_t>(y) * pitch + x]];
            png_byte* out = &rgb[(static_cast<size_t>(y) * kScreenshotWidth + x) * 3];
            out[0] = colour.peRed;
            out[1] = colour.peGreen;
            out[2] = colour.peBlue;
        }
    }
    std::vector<png_bytep> rows(kScreenshotHeight);
    for (int y = 0; y < kScreenshotHeight; ++y) rows[y] = &rgb[static_cast<size_t>(y) * kScreenshotWidth * 3];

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

bool writeScreenshotPng(FILE* file, const std::string& name, const platform::SoftScreen& screen, std::string* error) {
    return writeScreenshotPng(file, name, screen.picture(), platform::SoftScreen::kPitch, screen.palette(), error);
}

bool writeScreenshotPng(const std::string& path, const uint8_t* pixels, int pitch,
                        const platform::PALETTEENTRY* palette, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        fail(error, "cannot open " + path + " for writing: " + std::strerror(errno));
        return false;
    }
    bool written = writeScreenshotPng(file, path, pixels, pitch, palette, error);
    if (std::fclose(file) != 0 && written) {
        fail(error, "cannot finish " + path + ": " + std::strerror(errno));
        written = false;
    }
    if (!written) std::remove(path.c_str());
    return written;
}

bool writeScreenshotPng(const std::string& path, const platform::SoftScreen& screen, std::string* error) {
    return writeScreenshotPng(path, screen.picture(), platform::SoftScreen::kPitch, screen.palette(), error);
}
