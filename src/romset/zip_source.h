// A ROM set as a .zip archive: each file is a member at the archive's root or
// inside its one top folder, its name matched without regard to case. A member
// counts only whole: read to its end, its length and CRC what the archive
// declares, its data inside the archive, and no larger than a few MB.
#pragma once

#include <string>
#include <vector>

#include "romset/rom_source.h"

struct zip;

namespace romset {

class ZipSource : public RomSource {
public:
    // Opens the archive now; if it cannot be opened, every read fails to open
    // with the reason.
    explicit ZipSource(std::string archivePath);
    ~ZipSource() override;
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

    RomRead read(const char* name, void* destination, size_t size) override;

private:
    struct Member {
        std::string fullName;  // as stored: "name" or "folder/name"
        std::string baseName;  // the part after the folder
        bool atRoot;
        unsigned long long index;
    };

    void open();
    void indexMembers();
    const Member* find(const char* name) const;

    std::string archivePath_;
    zip* archive_ = nullptr;
    std::string openFailure_;  // why the archive could not be opened, or empty
    std::vector<Member> members_;
    std::string topFolder_;    // the one top folder, or empty when there are none or several
};

}  // namespace romset
