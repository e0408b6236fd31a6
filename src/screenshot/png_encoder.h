// The one step that differs between builds: an RGB picture of the screenshot's
// size encoded as a PNG into an open file (libpng on Linux, stb's header-only
// writer on Windows, where the cross compiler has no libpng).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// `rgb` holds kScreenshotWidth x kScreenshotHeight pixels, three bytes each,
// row by row. False, with the reason in *error, when it cannot be written.
bool encodeScreenshotPng(FILE* file, const std::string& name, const std::vector<uint8_t>& rgb, std::string* error);
