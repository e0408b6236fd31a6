#include "state/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/regular_file.h"
#include "files/replacing_file.h"

namespace state {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::string systemError(int number) { return std::strerror(number); }

}  // namespace

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    files::ReplacingFile file;
    if (!file.open(path, error)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) {
        const int writeError = errno;
        file.discard();
        return fail(error, "cannot write " + path + ": " + systemError(writeError));
    }
    return file.commit(error);
}

std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, size_t maxSize, std::string* error) {
    return files::readRegularFile(path, maxSize, "a state", error);
}

}  // namespace state
