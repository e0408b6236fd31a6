#include "rom_set_builder.h"

#include "cell_colours.h"
#include "cell_names.h"
#include "colours_file.h"
#include "graphics_encoder.h"
#include "png_sheet.h"
#include "program_image.h"
#include "refusal.h"
#include "waveforms_file.h"

namespace romset_tool {
namespace {

constexpr size_t programSlotSize = 4096;
const char* const programFiles[] = {"zentomax.6e", "zentomax.6f", "zentomax.6h", "zentomax.6j"};

std::vector<std::string> namesFor(const std::optional<std::string>& path, const Sheet* sheet, int maxCells,
                                  const std::string& kind) {
    if (!path) return {};
    std::vector<std::string> names = readCellNames(*path, maxCells, kind);
    const int cells = sheet != nullptr ? sheet->cells() : 0;
    if (int(names.size()) > cells) {
        throw Refusal(*path, "", std::to_string(names.size()) + " names for a sheet of " + std::to_string(cells) + " " +
                                     kind + "s");
    }
    return names;
}

}  // namespace

BuiltRomSet buildRomSet(const RomSetSources& sources) {
    BuiltRomSet built;
    std::vector<uint8_t> program;
    if (sources.program) program = readProgram(*sources.program);

    std::optional<Sheet> tiles, sprites;
    if (sources.tiles) tiles = readSheet(*sources.tiles, 8, maxTiles, "tile");
    if (sources.sprites) sprites = readSheet(*sources.sprites, 16, maxSprites, "sprite");
    std::optional<ColourTable> table;
    if (sources.colours) table = readColoursFile(*sources.colours);
    const Waveforms waves = sources.waveforms ? readWaveformsFile(*sources.waveforms) : defaultWaveforms();
    const auto tileNames = namesFor(sources.tileNames, tiles ? &*tiles : nullptr, maxTiles, "tile");
    const auto spriteNames = namesFor(sources.spriteNames, sprites ? &*sprites : nullptr, maxSprites, "sprite");

    const BoardColours colours =
        assignColours(tiles ? &*tiles : nullptr, sprites ? &*sprites : nullptr, table, sources.colours.value_or(""));

    auto name = [&](const std::string& prefix, const std::string& item, int number) {
        if (!item.empty()) built.symbols.push_back({prefix + item, number});
    };
    for (size_t i = 0; i < tileNames.size(); ++i) name("TILE_", tileNames[i], int(i));
    for (size_t i = 0; i < spriteNames.size(); ++i) name("SPRITE_", spriteNames[i], int(i));
    if (table) {
        for (size_t i = 0; i < table->palette.size(); ++i) name("COLOUR_", table->palette[i].name, int(i));
        for (size_t i = 0; i < table->sets.size(); ++i) name("SET_", table->sets[i].name, int(i));
    } else {
        // Derived sets have no names of their own: each named cell tells its set.
        for (size_t i = 0; i < tileNames.size(); ++i) name("SET_TILE_", tileNames[i], colours.tileSets[i]);
        for (size_t i = 0; i < spriteNames.size(); ++i) name("SET_SPRITE_", spriteNames[i], colours.spriteSets[i]);
    }
    for (size_t i = 0; i < waves.names.size(); ++i) name("WAVE_", waves.names[i], int(i));

    if (!sources.program) return built;
    for (size_t slot = 0; slot < 4; ++slot) {
        const auto first = program.begin() + std::ptrdiff_t(slot * programSlotSize);
        built.files.push_back({programFiles[slot], std::vector<uint8_t>(first, first + programSlotSize)});
    }
    built.files.push_back({"82s126.1m", waves.rom});
    std::vector<uint8_t> tileRom(maxTiles * tileBytes), spriteRom(maxSprites * spriteBytes);
    for (int t = 0; t < maxTiles; ++t) encodeTile(&colours.tilePixels[size_t(t) * 64], &tileRom[size_t(t) * tileBytes]);
    for (int s = 0; s < maxSprites; ++s) {
        encodeSprite(&colours.spritePixels[size_t(s) * 256], &spriteRom[size_t(s) * spriteBytes]);
    }
    built.files.push_back({"zentomax.5e", tileRom});
    built.files.push_back({"zentomax.5f", spriteRom});
    built.files.push_back({"82s123.7f", {colours.paletteRom.begin(), colours.paletteRom.end()}});
    built.files.push_back({"82s126.4a", {colours.lookupRom.begin(), colours.lookupRom.end()}});
    return built;
}

std::string symbolsText(const std::vector<NamedNumber>& symbols, bool header) {
    std::string text = header ? "/* Made by kelvoran-romset: do not edit. */\n#pragma once\n"
                              : "; Made by kelvoran-romset: do not edit.\n";
    for (const NamedNumber& s : symbols) {
        text += header ? "#define " + s.symbol + " " + std::to_string(s.number) + "\n"
                       : s.symbol + ": equ " + std::to_string(s.number) + "\n";
    }
    return text;
}

}  // namespace romset_tool
