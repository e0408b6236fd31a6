// Running a project built with the C kit in the headless runner, and reading
// what its build wrote: the art's numbers and the linker's map.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "video/png_reader.h"

namespace kit_test {

std::vector<uint8_t> readBytes(const std::filesystem::path& path);

// "#define NAME 12" lines (the art's symbols).
std::map<std::string, unsigned> readDefines(const std::filesystem::path& path);
// The map's "  0000480B  _name" lines (a global) and "  00004800  Fmain$name$0_0$0"
// (a file's static), by name.
std::map<std::string, unsigned> readMapSymbols(const std::filesystem::path& path);

struct Outputs {
    RgbImage screen;
    std::vector<uint8_t> memory;
};

// Runs the set for `frames` frames with the key script's lines before the
// last frame (the runner refuses the rest); `name` keeps runs apart.
Outputs runSet(const std::filesystem::path& romSet, int frames, const std::string& keys, const std::string& name);

// A console debugger session on the set with a build's debug records (its
// .cdb): what the console printed and what went to stderr.
struct Session {
    std::string console;
    std::string errors;
};
Session debugSet(const std::filesystem::path& romSet, const std::filesystem::path& records, int frames,
                 const std::string& commands, const std::string& name);

}  // namespace kit_test
