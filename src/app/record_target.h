// --record must not name a file the run reads: the recording would be written
// over the ROM set. Checked before anything is opened.
#pragma once

#include <optional>
#include <string>

// One line when `recordFile` is the same file as the ROM set's archive or as
// one of the nine ROM files of its folder (romSet empty: the current
// directory), however the paths are spelt; nothing when it is apart.
std::optional<std::string> recordingOverRomSet(const std::string& recordFile, const std::string& romSet);
