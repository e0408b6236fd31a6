// The files a run reads and writes, checked before it starts so that no
// output lands on an input or on another output, however the paths are spelt.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace files {

struct NamedPath {
    std::string option;  // how the user named it, for the message: "--wav"
    std::string path;
};

// "A and B name the same file (PATH)" for the first output that is the same
// file as another output or as an input; nothing when all are apart.
std::optional<std::string> findFileConflict(const std::vector<NamedPath>& inputs,
                                            const std::vector<NamedPath>& outputs);

}  // namespace files
