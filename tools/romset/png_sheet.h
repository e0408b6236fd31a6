// A tile or sprite sheet read from a PNG (palette, grey or RGB, with or
// without alpha, any bit depth): its pixels as colours, fully transparent
// ones marked. Cut into cells of one size, read left to right, top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board_colour.h"

namespace romset_tool {

// A pixel with alpha 0, whatever its colour.
constexpr uint32_t transparentPixel = 0x01000000;

struct Sheet {
    std::string path;
    int width = 0, height = 0;
    int cellSize = 8;
    std::vector<uint32_t> pixels;  // row by row: an Rgb, or transparentPixel

    int columns() const { return width / cellSize; }
    int cells() const { return columns() * (height / cellSize); }
    int cellX(int cell) const { return cell % columns() * cellSize; }
    int cellY(int cell) const { return cell / columns() * cellSize; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// kind is "tile" or "sprite", for messages. Throws Refusal: not a PNG, a size
// that is not whole cells, more cells than maxCells (checked from the header,
// before any pixel is decoded), a pixel partly transparent.
Sheet readSheet(const std::string& path, int cellSize, int maxCells, const std::string& kind);

// The same from bytes already read.
Sheet decodeSheet(const std::string& path, const std::vector<uint8_t>& bytes, int cellSize, int maxCells,
                  const std::string& kind);

}  // namespace romset_tool
