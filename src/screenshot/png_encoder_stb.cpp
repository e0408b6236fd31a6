// The screenshot PNG for the Windows build, where libpng is not among the
// cross compiler's libraries: encoded by stb's header-only PNG writer
// (Debian's libstb-dev). The pixels are the same as
// the Linux build's; only the compression may differ.
#include "screenshot/png_encoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "screenshot/png_screenshot.h"

namespace {

void fail(std::string* error, std::string reason) {
    if (error != nullptr) *error = std::move(reason);
}

struct Output {
    FILE* file;
    bool failed = false;
};

void writeBytes(void* context, void* data, int size) {
    auto* output = static_cast<Output*>(context);
    if (output->failed) return;
    if (std::fwrite(data, 1, static_cast<size_t>(size), output->file) != static_cast<size_t>(size)) output->failed = true;
}

}  // namespace

bool encodeScreenshotPng(FILE* file, const std::string& name, const std::vector<uint8_t>& rgb, std::string* error) {
    Output output{file};
    if (!stbi_write_png_to_func(writeBytes, &output, kScreenshotWidth, kScreenshotHeight, 3, rgb.data(),
                                kScreenshotWidth * 3) ||
        output.failed || std::fflush(file) != 0) {
        fail(error, "cannot write " + name + ": " + std::strerror(errno));
        return false;
    }
    return true;
}
