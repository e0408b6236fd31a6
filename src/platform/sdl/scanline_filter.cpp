/*
 * Picks the output rows to darken and turns each into a one-pixel-high rectangle at the picture's
 * place in the output.
 */
#include "platform/sdl/scanline_filter.h"

namespace platform {

bool scanlineDarkened(int row, int scale) {
    if (scale < 2 || row < 0) return false;
    // Counted within the emulated line, so every line starts bright: at scale 3 the rows go
    // bright, dark, bright, then bright again.
    return (row % scale) % 2 == 1;
}

std::vector<SDL_Rect> scanlineRows(const PicturePlacement& picture) {
    std::vector<SDL_Rect> rows;
    if (picture.scale < 2) return rows;
    for (int row = 0; row < picture.height; ++row) {
        if (scanlineDarkened(row, picture.scale)) rows.push_back(SDL_Rect{picture.x, picture.y + row, picture.width, 1});
    }
    return rows;
}

}  // namespace platform
