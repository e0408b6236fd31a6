// The picture the last frame drew, as the screenshot key and the state slots
// save it: 224 x 296 palette indices, read from the display's surface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Machine;

// Nothing, with why, while there is no picture or it cannot be read.
std::optional<std::vector<uint8_t>> machinePicture(Machine& machine, std::string* error);

// The picture through the display's palette as a PNG at `path`.
bool writeMachinePicture(Machine& machine, const std::string& path, std::string* error);

// The same, replacing `path` only once the whole file is written.
bool replaceMachinePicture(Machine& machine, const std::string& path, std::string* error);
