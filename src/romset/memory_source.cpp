/*
 * Serves ROM files from a map of byte vectors, and reports a missing or short one through RomRead
 * before destination is written.
 */
#include "romset/memory_source.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace romset {

MemorySource::MemorySource(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}

void MemorySource::add(const std::string& name, std::vector<uint8_t> bytes) { files_[name] = std::move(bytes); }

RomRead MemorySource::read(const char* name, void* destination, size_t size) {
    RomRead result;
    result.where = name_ + (kind_ == Kind::archive ? ": " : "/") + name;
    const auto file = files_.find(name);
    if (file == files_.end()) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = kind_ == Kind::archive ? "not in the archive" : std::strerror(ENOENT);
        return result;
    }
    // For a 4096-byte slot, 100 bytes fail here, while 5000 bytes pass and the copy below takes
    // the first 4096.
    if (file->second.size() < size) {
        result.status = RomRead::Status::cannotRead;
        result.reason = sizeMismatchReason(file->second.size(), size);
        return result;
    }
    std::memcpy(destination, file->second.data(), size);
    return result;
}

}  // namespace romset
