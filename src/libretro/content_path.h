// What the frontend may hand the core as content: a zip archive holding the
// set, or any of the set's nine files in its folder. Which set a content path
// names follows the program's own rule (board/rom_set_choice.h).
#pragma once

inline constexpr const char* kContentExtensions = "zip|6e|6f|6h|6j|1m|5e|5f|7f|4a";
