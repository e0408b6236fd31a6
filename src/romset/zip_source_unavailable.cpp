// The archive source of the Windows build, which reads sets from folders only:
// every read fails to open, with a reason that says what to do instead.
#include "romset/zip_source.h"

#include <utility>

namespace romset {

ZipSource::ZipSource(std::string archivePath)
    : archivePath_(std::move(archivePath)),
      openFailure_("this build reads ROM sets from folders, not from .zip archives: unpack it into a folder") {}

RomRead ZipSource::read(const char*, void*, size_t) {
    RomRead result;
    result.status = RomRead::Status::cannotOpen;
    result.where = archivePath_;
    result.reason = openFailure_;
    return result;
}

}  // namespace romset
