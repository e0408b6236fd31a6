// One member of a .zip archive, read for a slot: only whole, read to its end,
// its length and CRC what the archive declares, its data inside the archive,
// and no larger than a few MB.
#pragma once

#include <cstddef>

#include "romset/archive_bytes.h"
#include "romset/rom_source.h"
#include "romset/zip_directory.h"

namespace romset {

// Fills `destination` with the member's first `size` bytes; `result.where`
// is already set.
void readZipMember(ArchiveBytes& bytes, const ZipEntry& entry, void* destination, size_t size, RomRead& result);

}  // namespace romset
