// The Windows build has no PNG writer (libpng is a Linux package here): the
// screenshot key says so instead of saving.
#include "screenshot/png_screenshot.h"
#include "screenshot/screenshot_folder.h"

namespace {
constexpr const char* kUnavailable = "screenshots are saved by the Linux build only";
}

namespace screenshot {

std::string defaultScreenshotFolder() { return {}; }

std::optional<std::string> createNextScreenshotFile(const std::string&, std::string* error) {
    if (error != nullptr) *error = kUnavailable;
    return std::nullopt;
}

}  // namespace screenshot

bool writeScreenshotPng(const std::string&, const uint8_t*, int, const platform::PALETTEENTRY*, std::string* error) {
    if (error != nullptr) *error = kUnavailable;
    return false;
}

bool writeScreenshotPng(FILE*, const std::string&, const uint8_t*, int, const platform::PALETTEENTRY*,
                        std::string* error) {
    if (error != nullptr) *error = kUnavailable;
    return false;
}
