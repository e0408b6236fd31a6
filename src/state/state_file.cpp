/*
 * Applies the general file helpers to saved states, supplying the words "a state" for their
 * messages.
 */
#include "state/state_file.h"

#include "files/regular_file.h"
#include "files/replacing_file.h"

namespace state {

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return files::writeWholeFile(path, bytes.data(), bytes.size(), error);
}

// The cap itself is accepted: 16777216 bytes give an empty string, 16777217 a message.
std::string stateTooLarge(const std::string& where, uint64_t size) {
    return size > kLargestStateFile ? files::tooLargeMessage(where, size, "a state") : std::string();
}

std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, size_t maxSize, std::string* error) {
    return files::readRegularFile(path, maxSize, "a state", error);
}

}  // namespace state
