// Writes small .zip archives for tests through libzip itself.
//
//   writeZip(path, {{"set/zentomax.6e", bytes}, ...});              // deflated
//   writeZip(path, members, ZipMethod::store);                       // stored: data bytes lie as they are in the file
#pragma once

#include <zip.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Members are queued on a libzip archive in the order given, and their data is compressed and
// written only by the close at the end. A failed open, add or close throws std::runtime_error.
enum class ZipMethod { deflate, store };

struct ZipMember {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline void writeZip(const std::string& path, const std::vector<ZipMember>& members,
                     ZipMethod method = ZipMethod::deflate) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot create " + path);
    for (const ZipMember& member : members) {
        // The final 0 keeps the bytes the caller's: libzip reads them in place during zip_close,
        // so they must live until then.
        zip_source_t* source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
        const zip_int64_t index = source != nullptr ? zip_file_add(archive, member.name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // Only a successful add hands the source to the archive.
            if (source != nullptr) zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + member.name);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 method == ZipMethod::store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive open, so it still has to be released.
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}
