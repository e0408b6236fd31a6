/*
 * Settles which path the ROM set is read from: an empty name may become the installed game's
 * folder, and the path of a ROM file becomes its folder. File system queries take an error code,
 * so a failure reads as "no" instead of throwing.
 */
#include "board/rom_set_choice.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "board/board.h"

namespace fs = std::filesystem;

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isRomFileName(const fs::path& name) {
    // Only the candidate is lowered, so a table name with capitals would never match.
    const std::string lower = lowerCase(name.string());
    return std::any_of(std::begin(kRomSetFileNames), std::end(kRomSetFileNames),
                       [&lower](const char* romName) { return lower == romName; });
}

bool holdsAnyRomFile(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (isRomFileName(entry->path().filename())) return true;
    return false;
}

}  // namespace

std::string romSetToOpen(const std::string& given, const fs::path& installedGame) {
    std::error_code error;
    if (given.empty()) {
        // A single ROM file here keeps the empty name, even if the set is incomplete.
        if (holdsAnyRomFile(".") || installedGame.empty() || !fs::is_directory(installedGame, error)) return given;
        return installedGame.string();
    }
    const fs::path path(given);
    if (!isRomFileName(path.filename()) || !fs::exists(path, error) || fs::is_directory(path, error)) return given;
    // A bare file name has an empty parent path, hence ".".
    return path.has_parent_path() ? path.parent_path().string() : std::string(".");
}
