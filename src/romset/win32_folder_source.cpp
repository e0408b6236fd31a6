// A ROM set's folder read with the Windows file calls. Only a file on a disk
// is a ROM: a device name (CON, NUL, COM1), a pipe or a folder is refused
// before anything is read from it, so nothing can block start-up.
#include "romset/folder_source.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/win32_error_text.h"
#include "romset/rom_source.h"

namespace romset {

namespace {

// Closes the handle on every way out.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

FolderSource::FolderSource(std::string folder) : folder_(std::move(folder)) {}

std::string FolderSource::displayPath(const char* name) const {
    if (folder_.empty()) return std::string(".\\") + name;
    const char last = folder_.back();
    if (last == '\\' || last == '/' || last == ':') return folder_ + name;
    return folder_ + "\\" + name;
}

RomRead FolderSource::read(const char* name, void* destination, size_t size) {
    RomRead result;
    result.where = displayPath(name);
    const DWORD attributes = GetFileAttributesA(result.where.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = "is a folder";
        return result;
    }
    FileHandle file(CreateFileA(result.where.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = win32::errorText(GetLastError());
        return result;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        result.status = RomRead::Status::cannotOpen;
        result.reason = "not a regular file";
        return result;
    }
    size_t done = 0;
    auto* bytes = static_cast<uint8_t*>(destination);
    while (done < size) {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(size - done);
        if (!ReadFile(file.get(), bytes + done, wanted, &got, nullptr)) {
            result.status = RomRead::Status::cannotRead;
            result.reason = win32::errorText(GetLastError());
            return result;
        }
        if (got == 0) break;
        done += got;
    }
    if (done < size) {
        result.status = RomRead::Status::cannotRead;
        result.reason = sizeMismatchReason(done, size);
    }
    return result;
}

}  // namespace romset
