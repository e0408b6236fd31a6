/*
 * Formats cell, pixel and line positions as the short place texts that go between a Refusal's file
 * name and its reason.
 */
#include "refusal.h"

namespace romset_tool {

std::string cellPlace(const std::string& kind, int index, int x, int y) {
    return kind + " " + std::to_string(index) + " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string pixelPlace(int x, int y) { return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::string linePlace(int line) { return "line " + std::to_string(line); }

}  // namespace romset_tool
