// The picture saved beside a quick slot's state, as the state pages may show
// it: never larger than the board's picture, so a file made to look bigger
// (a few bytes claiming 30000 x 30000 pixels) is refused before it is
// decoded instead of taking gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace shell {

constexpr uint32_t kSlotPictureWidth = 224;
constexpr uint32_t kSlotPictureHeight = 296;
// Far above the compressed size of any picture of that size.
constexpr size_t kLargestSlotPictureFile = 1024 * 1024;

// Why a picture of this size is no slot's; empty when it may be one.
inline std::string slotPictureSizeProblem(uint32_t width, uint32_t height) {
    if (width >= 1 && height >= 1 && width <= kSlotPictureWidth && height <= kSlotPictureHeight) return {};
    return "its picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, a slot's is " +
           std::to_string(kSlotPictureWidth) + " x " + std::to_string(kSlotPictureHeight);
}

}  // namespace shell
