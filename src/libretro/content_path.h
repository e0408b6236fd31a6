// What the frontend hands the core as content, and the ROM set it names.
#pragma once

#include <string>

// A zip archive holding the set, or any of the set's nine files in its folder.
inline constexpr const char* kContentExtensions = "zip|6e|6f|6h|6j|1m|5e|5f|7f|4a";

// The ROM set for a content path: a zip archive stands for itself, any other
// file for the folder it is in ("." when the path names no folder).
std::string romSetFor(const std::string& contentPath);
