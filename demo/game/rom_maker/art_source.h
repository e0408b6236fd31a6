// The game's art and sound tables, read from readable text files: tiles and
// sprites drawn as text, the palette, the colour sets and the waveforms as
// tables. Every item has a name; the maker numbers them in file order and
// writes the numbers out for the board program as assembler constants.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gameroms {

// The font takes tiles 0 up to 63; the art file's tiles follow.
constexpr int firstArtTile = 64;

struct NamedPixels {
    std::string name;
    std::vector<uint8_t> pixels;  // row by row, values 0..3
};

struct PaletteEntry {
    std::string name;
    int red, green, blue;  // 0..7, 0..7, 0..3
};

struct ColourSetEntry {
    std::string name;
    std::array<int, 4> colours;  // palette indices
};

struct WaveformEntry {
    std::string name;
    std::array<uint8_t, 32> samples;  // 0..15
};

struct GameArt {
    std::vector<NamedPixels> tiles;    // 8 x 8; tile k is number firstArtTile + k
    std::vector<NamedPixels> bigs;     // the 16 x 16 pictures the tiles were cut from
    std::vector<NamedPixels> sprites;  // 16 x 16; sprite k is number k
    std::vector<PaletteEntry> palette;
    std::vector<ColourSetEntry> colourSets;
    std::vector<WaveformEntry> waveforms;
};

// Reads tiles.txt, sprites.txt, palette.txt, colour_sets.txt and waveforms.txt
// from directory. Throws std::runtime_error naming the file and line of the
// first thing it cannot read, or a table that does not fit its ROM.
GameArt readGameArt(const std::filesystem::path& directory);

// Assembler constants for every name: TILE_x, SPRITE_x, COLOUR_x, SET_x, WAVE_x.
std::string assemblerSymbols(const GameArt& art);

}  // namespace gameroms
