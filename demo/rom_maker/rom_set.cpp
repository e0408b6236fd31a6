/*
 * Assembles the ROM set in memory and writes it to disk as a separate step, so an oversized
 * program is rejected before any file is touched. buildRomSet cuts the padded program into four
 * equal slices and lets the sound, tile, sprite and colour builders fill the other five images.
 * writeRomSet then writes one file per list entry.
 */
#include "rom_set.h"

#include <fstream>
#include <stdexcept>

#include "colours.h"
#include "sprite_art.h"
#include "tile_art.h"
#include "waveforms.h"

namespace demoroms {

std::vector<RomFile> buildRomSet(const std::vector<uint8_t>& program) {
    if (program.size() > programRomSize) {
        throw std::length_error("the program is " + std::to_string(program.size()) +
                                " bytes; the program ROM holds " + std::to_string(programRomSize));
    }
    std::vector<uint8_t> image(program);
    // Can only grow the image, thanks to the check above. A program of 5000 bytes fills slot 0 and
    // the first 904 bytes of slot 1.
    image.resize(programRomSize, 0xFF);

    std::vector<RomFile> files;
    static const char* const programFiles[programSlots] = {"zentomax.6e", "zentomax.6f", "zentomax.6h",
                                                           "zentomax.6j"};
    for (std::size_t slot = 0; slot < programSlots; ++slot) {
        auto first = image.begin() + std::ptrdiff_t(slot * programSlotSize);
        files.push_back({programFiles[slot], std::vector<uint8_t>(first, first + programSlotSize)});
    }

    RomFile sound{"82s126.1m", std::vector<uint8_t>(soundRomSize)};
    buildSoundRom(sound.bytes.data());
    RomFile tiles{"zentomax.5e", std::vector<uint8_t>(tileRomSize)};
    buildTileRom(tiles.bytes.data());
    RomFile sprites{"zentomax.5f", std::vector<uint8_t>(spriteRomSize)};
    buildSpriteRom(sprites.bytes.data());
    RomFile palette{"82s123.7f", std::vector<uint8_t>(paletteRomSize)};
    buildPaletteRom(palette.bytes.data());
    RomFile lookup{"82s126.4a", std::vector<uint8_t>(colourLookupRomSize)};
    buildColourLookupRom(lookup.bytes.data());

    files.push_back(std::move(sound));
    files.push_back(std::move(tiles));
    files.push_back(std::move(sprites));
    files.push_back(std::move(palette));
    files.push_back(std::move(lookup));
    return files;
}

void writeRomSet(const std::vector<RomFile>& files, const std::filesystem::path& directory) {
    std::error_code error;
    // With an error code this does not throw; if the directory is missing, the first file's write
    // fails below and its name is reported.
    std::filesystem::create_directories(directory, error);
    for (const RomFile& file : files) {
        const std::filesystem::path path = directory / file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        // Closing first flushes the buffer, so a late write error shows in the test below.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace demoroms
