// Which ROM set is opened, from what the player named (or did not): the
// program's command line and the libretro core's content follow one rule.
#pragma once

#include <filesystem>
#include <string>

// `given` as the player named it, with two conveniences:
// - a file that exists and bears one of the nine ROM files' names (in any
//   case) stands for the folder it is in, as content does in the libretro core;
// - nothing given, and none of the nine files in the current folder: the
//   installed game's set, when `installedGame` is a folder.
// Anything else is returned as it is, so a set that fails is reported as named.
std::string romSetToOpen(const std::string& given, const std::filesystem::path& installedGame);
