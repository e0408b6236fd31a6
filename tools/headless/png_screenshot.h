// Saves what the in-memory screen shows: the 224 x 296 picture at the top left
// of the visible picture, through the screen's palette, as an 8-bit RGB PNG.
#pragma once

#include <cstdio>
#include <string>

namespace platform {
class SoftScreen;
}

constexpr int kScreenshotWidth = 224;
constexpr int kScreenshotHeight = 296;

// False, with a reason in *error (when error is not null), if the file cannot
// be written.
bool writeScreenshotPng(const std::string& path, const platform::SoftScreen& screen, std::string* error);

// The same into a file already open for writing; `name` names it in the
// reason. The file stays open.
bool writeScreenshotPng(FILE* file, const std::string& name, const platform::SoftScreen& screen, std::string* error);
