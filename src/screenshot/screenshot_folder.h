// Where the screenshot key puts its pictures: numbered files in one folder,
// never replacing a file that is already there.
#pragma once

#include <optional>
#include <string>

namespace screenshot {

// $XDG_PICTURES_DIR/kelvoran when that is set to an absolute path, otherwise
// ~/Pictures/kelvoran; empty when neither gives a place.
std::string defaultScreenshotFolder();

// Makes the folder if need be and creates a new file for a screenshot, named
// kelvoran-NNNN.png with the lowest number not yet in the folder (a number
// of more than four digits has them all). The file is created empty and
// exclusively, so an existing file is never replaced and two programs at once
// never get the same one. Nothing, with a reason in *error, when it cannot.
std::optional<std::string> createNextScreenshotFile(const std::string& folder, std::string* error);

// The clip keys' folder: $XDG_VIDEOS_DIR/kelvoran, otherwise ~/Videos/kelvoran.
std::string defaultVideoFolder();
// The same numbering for any kind of file: kelvoran-NNNN`suffix`.
std::optional<std::string> createNextNumberedFile(const std::string& folder, const std::string& suffix,
                                                  std::string* error);

}  // namespace screenshot
