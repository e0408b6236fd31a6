// Where the quick-slot states of a ROM set live: ten numbered slots per ROM set
// in the user's data folder, named after the set's folder or zip and after the
// set's identity, so that two sets in folders of the same name keep their own
// slots. Each state has its picture beside it, for choosing a slot.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace state {

// A ROM set as every saved state records it: the CRC-32 of each of its nine
// files, in load order.
using RomSetIdentity = std::array<uint32_t, 9>;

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

// The identity in eight upper-case hex digits: the CRC-32 of
// the 36 bytes a state's header holds it in (the nine CRCs, little-endian).
std::string identityTag(const RomSetIdentity& identity);

// Slots 0 to 9; slot 0 is the one slot of earlier versions.
constexpr int kQuickSlotCount = 10;

// directory / "NAME-XXXXXXXX.state" for slot 0 and "NAME-XXXXXXXX.N.state" for
// slot N: NAME the set's name, XXXXXXXX its identity tag.
std::filesystem::path quickSlotPath(const std::filesystem::path& directory, const std::filesystem::path& romSet,
                                    const RomSetIdentity& identity, int slot = 0);

// The slot's picture: its state's name ending in ".png" instead of ".state".
std::filesystem::path quickSlotPicturePath(const std::filesystem::path& directory,
                                           const std::filesystem::path& romSet, const RomSetIdentity& identity,
                                           int slot = 0);

// directory / "NAME.state": the slot of earlier versions, shared by every set
// of that name. Only ever read, and only for a state of the running set.
std::filesystem::path legacyQuickSlotPath(const std::filesystem::path& directory, const std::filesystem::path& romSet);

// The ROM set a state's bytes record; nothing when they are no state's.
std::optional<RomSetIdentity> recordedRomSet(const std::vector<uint8_t>& state);

}  // namespace state
