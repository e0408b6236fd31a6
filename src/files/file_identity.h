// Whether two paths name one file, so that no option can write over what
// another reads or writes: device and inode for files that exist (hard links
// and every spelling of a path count), the resolved path for those that do not.
#pragma once

#include <string>

namespace files {

bool sameFile(const std::string& a, const std::string& b);

// Opens nothing: true when `path` exists and is not a regular file (a FIFO, a
// device, a folder, a socket), with what it is in *what.
bool isSpecialFile(const std::string& path, std::string* what);

}  // namespace files
