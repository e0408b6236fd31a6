// Writes one setting back into the player's config file and leaves the rest
// of the file as the player wrote it: comments, blank lines, other sections,
// the order of the lines and lines this build does not know. Its lines are
// told apart as the readers tell them (ini/ini_lines.h), so a value written
// here is the value the next start reads.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The INI text with `key = value` in `[section]`: the key's own line gets the
// new value (its spelling, indent, inline comment and line ending kept; every
// line of the key in the section, when given more than once), else the line
// is added after the section's last line, else the section is added at the
// end. Section and key names match in any case.
std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value);

// The same on the file at `path`, written whole beside it and renamed into
// place, so a failure (a read-only file or folder, a full disk) leaves the old
// file as it was. A missing file is started, and its folder made. False, with
// why, when the value could not be kept.
bool storeIniValue(const std::string& path, std::string_view section, std::string_view key, std::string_view value,
                   std::string* error);

}  // namespace shell
