// Puts a built ROM set in its folder, and in a zip, only once all of it is
// written: the files go to a new folder beside the target, which then takes
// the target's place. A failed run leaves an existing set whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rom_set_builder.h"

namespace romset_tool {

// Throws Refusal, before anything is written, for a target that is a file,
// or a folder holding anything but a ROM set's files (it is never replaced);
// a zip target that is not a regular file.
void checkOutputs(const std::string& folder, const std::optional<std::string>& zip);

// Writes the set. false, with why, when a file could not be written; the
// targets are then as they were.
bool writeRomSet(const std::vector<RomFile>& files, const std::string& folder, const std::optional<std::string>& zip,
                 std::string* error);

}  // namespace romset_tool
