// The list of members a .zip archive declares at its end (its central
// directory, ZIP64 records included), read as the program has always read
// archives: the same archives refused, with the same reasons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "romset/archive_bytes.h"

namespace romset {

struct ZipEntry {
    std::string name;  // as stored, up to any NUL
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t packedSize = 0;
    uint64_t size = 0;
    uint64_t localHeader = 0;  // offset of the member's local header
};

struct ZipDirectory {
    std::vector<ZipEntry> entries;
    std::string failure;  // why the archive cannot be read, or empty
    bool readFailed = false;  // the failure is the bytes' own read failure
};

ZipDirectory readZipDirectory(ArchiveBytes& bytes);

}  // namespace romset
