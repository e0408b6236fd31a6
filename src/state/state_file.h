// Files for saved states: written so that a crash or a full disk never leaves
// a broken file in place of a good one, and read without ever blocking on
// something that is not a regular file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace state {

// Far above any state; keeps a wrong file (or stored record) from filling memory.
constexpr size_t kLargestStateFile = 16 * 1024 * 1024;

// "WHERE is too large (N bytes) to be a state", or "" for a size within the cap.
std::string stateTooLarge(const std::string& where, uint64_t size);

// Writes the bytes to a temporary file next to `path`, flushes it to the
// disk, and renames it over `path`. On failure `path` is as it was, the
// temporary file is gone, and `error` says what failed. A `path` that exists
// and is not a regular file is refused; a link is followed to its file.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// The whole content of a regular file of at most maxSize bytes. A FIFO, a
// device or a directory is refused without being read.
std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, size_t maxSize, std::string* error);

}  // namespace state
