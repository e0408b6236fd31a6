// Where the quick-slot state of a ROM set lives: one file per ROM set, named
// after its folder or zip, in the user's data folder.
#pragma once

#include <filesystem>
#include <string>

namespace state {

// $XDG_DATA_HOME/kelvoran when that is an absolute path, else
// $HOME/.local/share/kelvoran (on Windows, %APPDATA%\kelvoran when HOME is
// not set); empty when none of them is known. The arguments are the
// variables' values (null: not set).
std::filesystem::path stateDirectory(const char* xdgDataHome, const char* home, const char* appData = nullptr);

// The same from this process's environment.
std::filesystem::path stateDirectory();

// The ROM set's name: its folder's name, or its zip's name without ".zip".
// An empty path or "." stands for the current directory.
std::string romSetName(const std::filesystem::path& romSet);

// directory / "NAME.state".
std::filesystem::path quickSlotPath(const std::filesystem::path& directory, const std::filesystem::path& romSet);

}  // namespace state
