// A ROM set handed over as bytes rather than read from disk (the web page
// gives the loose files a player picked or dropped; a zip goes to ZipSource).
// Its files are named in messages as the program names them on disk:
// "NAME/FILE" for loose files, "NAME: FILE" for an archive's members, and a
// file it lacks is missing in the same words.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "romset/rom_source.h"

namespace romset {

class MemorySource final : public RomSource {
public:
    enum class Kind { folder, archive };

    MemorySource(std::string name, Kind kind);

    // The file `name` as the board asks for it ("zentomax.6e"); a second one
    // of the same name replaces the first.
    void add(const std::string& name, std::vector<uint8_t> bytes);

    RomRead read(const char* name, void* destination, size_t size) override;

private:
    std::string name_;
    Kind kind_;
    std::map<std::string, std::vector<uint8_t>> files_;
};

}  // namespace romset
