/*
 * Resolves a folder relative to the running program through /proc/self/exe, folding ".." as text
 * without checking that the folder exists.
 */
#include "app/installed_game.h"

#include <system_error>

namespace fs = std::filesystem;

fs::path installedGameFolder(const fs::path& relativeToProgram) {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path() / relativeToProgram).lexically_normal();
}
