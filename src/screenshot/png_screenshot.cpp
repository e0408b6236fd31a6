/*
 * Turns a picture of palette indices into tightly packed RGB and passes it to encodeScreenshotPng.
 * The four overloads meet in the one that takes an open file and raw pixels: the SoftScreen forms
 * supply their picture, pitch and palette, and the path forms also open, close and, on failure,
 * delete the file.
 */
#include "screenshot/png_screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/soft/soft_direct_draw.h"
#include "screenshot/png_encoder.h"

namespace {

void fail(std::string* error, std::string reason) {
    if (error != nullptr) *error = std::move(reason);
}

}  // namespace

bool writeScreenshotPng(FILE* file, const std::string& name, const uint8_t* pixels, int pitch,
                        const platform::PALETTEENTRY* palette, std::string* error) {
    std::vector<uint8_t> rgb(static_cast<size_t>(kScreenshotWidth) * kScreenshotHeight * 3);
    for (int y = 0; y < kScreenshotHeight; ++y) {
        for (int x = 0; x < kScreenshotWidth; ++x) {
            // Source rows lie `pitch` bytes apart, while output rows follow each other without a
            // gap. Pixel x=1, y=2 is read at 2 * pitch + 1 and written from byte (2 * 224 + 1) * 3
            // = 1347.
            const platform::PALETTEENTRY& colour = palette[pixels[static_cast<size_t>(y) * pitch + x]];
            uint8_t* out = &rgb[(static_cast<size_t>(y) * kScreenshotWidth + x) * 3];
            out[0] = colour.peRed;
            out[1] = colour.peGreen;
            out[2] = colour.peBlue;
        }
    }
    return encodeScreenshotPng(file, name, rgb, error);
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
    // The close comes first in the condition so that it runs after a failed write too. Its own
    // failure is reported only when the write succeeded, which keeps the earlier reason.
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
