// Reading a file that must be a plain one: a FIFO, a device or a folder is
// refused at once, never waited on or read without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace files {

// The whole content of a regular file of at most maxSize bytes. `kind` names
// what the file should be, for the message about one too large ("a state").
// "PATH is too large (N bytes) to be KIND": the words for a file over its cap.
std::string tooLargeMessage(const std::string& path, uint64_t size, const std::string& kind);

std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, size_t maxSize, const std::string& kind,
                                                    std::string* error);

}  // namespace files
