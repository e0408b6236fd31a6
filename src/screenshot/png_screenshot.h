// Saves the board's picture, 224 x 296 palette indices at the top left of a
// screen or surface, through its palette, as an 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/direct_draw.h"
#include "platform/picture_size.h"

namespace platform {
class SoftScreen;
}

constexpr int kScreenshotWidth = platform::kPictureWidth;
constexpr int kScreenshotHeight = platform::kPictureHeight;

// False, with a reason in *error (when error is not null), if the file cannot
// be written; a file left half-written is removed.
bool writeScreenshotPng(const std::string& path, const uint8_t* pixels, int pitch,
                        const platform::PALETTEENTRY* palette, std::string* error);

// What the in-memory screen shows, through the palette attached to it.
bool writeScreenshotPng(const std::string& path, const platform::SoftScreen& screen, std::string* error);

// The same into a file already open for writing; `name` names it in the
// reason. The file stays open.
bool writeScreenshotPng(FILE* file, const std::string& name, const uint8_t* pixels, int pitch,
                        const platform::PALETTEENTRY* palette, std::string* error);
bool writeScreenshotPng(FILE* file, const std::string& name, const platform::SoftScreen& screen, std::string* error);
