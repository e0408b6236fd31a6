// A ROM set as loose files in one folder.
#pragma once

#include <string>

#include "romset/rom_source.h"

namespace romset {

class FolderSource : public RomSource {
public:
    // folder empty: the current directory.
    explicit FolderSource(std::string folder);

    RomRead read(const char* name, void* destination, size_t size) override;

    // The file as the user would name it: "folder/name", or "./name" for the current directory.
    std::string displayPath(const char* name) const;

private:
    std::string folder_;
};

}  // namespace romset
