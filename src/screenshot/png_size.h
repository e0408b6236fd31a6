// A PNG's width and height, from its header alone: what a picture would take
// to decode is known before any of it is decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace screenshot {

struct PngSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Nothing, with why, for bytes that do not start as a PNG does.
std::optional<PngSize> pngSize(const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace screenshot
