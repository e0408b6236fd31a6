// A ROM set as a .zip archive: each file is a member at the archive's root or
// inside its one top folder, its name matched without regard to case. A member
// counts only whole (see zip_member.h); members the set does not use are never
// unpacked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "romset/archive_bytes.h"
#include "romset/rom_source.h"
#include "romset/zip_directory.h"

namespace romset {

class ZipSource : public RomSource {
public:
    // The archive file at `archivePath`, opened now; if it cannot be opened,
    // every read fails to open with the reason.
    explicit ZipSource(std::string archivePath);
    // An archive's bytes from elsewhere, named `archiveName` in messages.
    ZipSource(std::string archiveName, std::shared_ptr<ArchiveBytes> bytes);

    RomRead read(const char* name, void* destination, size_t size) override;

private:
    struct Member {
        std::string baseName;  // the part after the folder
        bool atRoot;
        size_t entry;
    };

    void open();
    void indexMembers();
    const Member* find(const char* name) const;

    std::string archivePath_;
    std::shared_ptr<ArchiveBytes> bytes_;
    std::string openFailure_;  // why the archive could not be opened, or empty
    std::vector<ZipEntry> entries_;
    std::vector<Member> members_;
    std::string topFolder_;  // the one top folder, or empty when there are none or several
};

}  // namespace romset
