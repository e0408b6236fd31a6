// Which ROM set the program opens, from what the player named (or did not).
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

// The installed game's folder: `relativeToProgram` (the data folder as seen
// from the folder the installation puts the program in) taken from the folder
// of the running program. Empty when the program's path cannot be found.
std::filesystem::path installedGameFolder(const std::filesystem::path& relativeToProgram);
