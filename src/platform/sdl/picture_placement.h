// Where the picture goes in a window or on a screen: scaled by a whole
// factor so every picture pixel is the same number of screen pixels, centred,
// with black around it.
#pragma once

namespace platform {

struct PicturePlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 0;  // the whole factor; 0 when the target is smaller than the picture

    bool operator==(const PicturePlacement&) const = default;
};

// The largest whole factor at which the picture fits the target; 0 when it
// does not fit even once.
int largestWholeScale(int targetWidth, int targetHeight, int pictureWidth, int pictureHeight);

// The picture in a target of the given size. requestedScale > 0 asks for that
// factor, taken when it fits and otherwise replaced by the largest that does;
// 0 asks for the largest. A target smaller than the picture gets the picture
// shrunk to fit with its shape kept (not a whole factor). Always centred
// (an odd leftover puts the extra pixel right and below).
PicturePlacement placePicture(int targetWidth, int targetHeight, int pictureWidth, int pictureHeight,
                              int requestedScale = 0);

}  // namespace platform
