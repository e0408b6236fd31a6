// The scanline filter: at a whole-number scale of 2 or more, every other
// output row of each emulated line is darkened to about half, the look of a
// picture tube's visible lines. At 1x, or when the picture is shrunk to fit
// (no whole scale), there is nothing to darken. It is drawn on the output
// only: the emulated screen, and so screenshots, states and recordings,
// never hold it.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/sdl/picture_placement.h"

namespace platform {

// How opaque the black drawn over a darkened row is: about half its light stays.
constexpr Uint8 kScanlineAlpha = 128;

// Whether output row `row` of the picture (0 at its top) is darkened at `scale`:
// within each emulated line the rows go bright, dark, bright, dark, ...
bool scanlineDarkened(int row, int scale);

// The rows to darken over a picture shown at `picture`, one rectangle each, in
// output coordinates; none when the picture is not at a whole scale of 2 or more.
std::vector<SDL_Rect> scanlineRows(const PicturePlacement& picture);

}  // namespace platform
