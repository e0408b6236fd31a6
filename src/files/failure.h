// How the file helpers say why something failed. Internal to src/files/.
#pragma once

#include <cstring>
#include <string>

namespace files::detail {

inline bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

inline std::string systemError(int number) { return std::strerror(number); }

}  // namespace files::detail
