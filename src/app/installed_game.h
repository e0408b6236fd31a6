// Where the installed game's ROM set is, found from the running program.
#pragma once

#include <filesystem>

// The installed game's folder: `relativeToProgram` (the data folder as seen
// from the folder the installation puts the program in) taken from the folder
// of the running program. Empty when the program's path cannot be found.
std::filesystem::path installedGameFolder(const std::filesystem::path& relativeToProgram);
