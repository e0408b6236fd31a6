/*
 * Passes both operations on to the general file helpers, adding only the words "a state" to a
 * read; results and errors come back unchanged.
 */
#include "state/state_file.h"

#include "files/regular_file.h"
#include "files/replacing_file.h"

namespace state {

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return files::writeWholeFile(path, bytes.data(), bytes.size(), error);
}

std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, size_t maxSize, std::string* error) {
    return files::readRegularFile(path, maxSize, "a state", error);
}

}  // namespace state
