/*
 * Compares each output path with the outputs before it and with all inputs, by file identity
 * rather than by spelling, and words the first clash.
 */
#include "files/file_conflicts.h"

#include "files/file_identity.h"

namespace files {

std::optional<std::string> findFileConflict(const std::vector<NamedPath>& inputs,
                                            const std::vector<NamedPath>& outputs) {
    auto conflict = [](const NamedPath& a, const NamedPath& b) -> std::optional<std::string> {
        if (!sameFile(a.path, b.path)) return std::nullopt;
        return a.option + " and " + b.option + " name the same file (" + b.path + ")";
    };
    for (size_t i = 0; i < outputs.size(); ++i) {
        // Only earlier outputs are compared, so no output meets itself and each pair is tested
        // once.
        for (size_t j = 0; j < i; ++j)
            if (auto found = conflict(outputs[j], outputs[i])) return found;
        for (const NamedPath& input : inputs)
            if (auto found = conflict(input, outputs[i])) return found;
    }
    return std::nullopt;
}

}  // namespace files
