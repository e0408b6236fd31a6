/*
 * Fits a picture into a target by whole-number scaling where it fits at least once, and by
 * shrinking with its shape kept where it does not. Both paths end in the same centring step, and a
 * zero or negative size gives an all-zero placement.
 */
#include "platform/sdl/picture_placement.h"

#include <algorithm>
#include <cstdint>

namespace platform {

int largestWholeScale(int targetWidth, int targetHeight, int pictureWidth, int pictureHeight) {
    if (targetWidth <= 0 || targetHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return 0;
    // The tighter direction decides: 640 x 480 in 1920 x 1080 gives min(3, 2) = 2.
    return std::min(targetWidth / pictureWidth, targetHeight / pictureHeight);
}

PicturePlacement placePicture(int targetWidth, int targetHeight, int pictureWidth, int pictureHeight,
                              int requestedScale) {
    PicturePlacement placement;
    if (targetWidth <= 0 || targetHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return placement;
    const int fits = largestWholeScale(targetWidth, targetHeight, pictureWidth, pictureHeight);
    if (fits >= 1) {
        placement.scale = requestedScale > 0 && requestedScale <= fits ? requestedScale : fits;
        placement.width = pictureWidth * placement.scale;
        placement.height = pictureHeight * placement.scale;
    } else if (int64_t{targetWidth} * pictureHeight <= int64_t{targetHeight} * pictureWidth) {
        // Narrower than the picture's shape: the width is what limits.
        placement.width = targetWidth;
        // Multiplied in 64 bits before dividing, so large sizes do not overflow. For 640 x 480 in
        // 320 x 400, 320 * 480 / 640 gives a height of 240, and y becomes (400 - 240) / 2 = 80.
        placement.height = static_cast<int>(int64_t{targetWidth} * pictureHeight / pictureWidth);
    } else {
        placement.height = targetHeight;
        placement.width = static_cast<int>(int64_t{targetHeight} * pictureWidth / pictureHeight);
    }
    // However small the target, something of the picture shows.
    placement.width = std::max(placement.width, 1);
    placement.height = std::max(placement.height, 1);
    placement.x = (targetWidth - placement.width) / 2;
    placement.y = (targetHeight - placement.height) / 2;
    return placement;
}

}  // namespace platform
