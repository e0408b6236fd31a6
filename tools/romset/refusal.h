// Why kelvoran-romset refuses its sources: the file, where in it (a tile, a
// pixel, a line) and the reason, told on one line.
#pragma once

#include <stdexcept>
#include <string>

namespace romset_tool {

class Refusal : public std::runtime_error {
public:
    Refusal(const std::string& file, const std::string& place, const std::string& reason)
        : std::runtime_error(file + ": " + (place.empty() ? "" : place + ": ") + reason) {}
};

// "tile 3 (24, 0)", "sprite 0 (0, 16)", "pixel (5, 7)", "line 12": the places a refusal names.
std::string cellPlace(const std::string& kind, int index, int x, int y);
std::string pixelPlace(int x, int y);
std::string linePlace(int line);

}  // namespace romset_tool
