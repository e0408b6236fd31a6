// The game's ROM set: the nine files the board reads, from the assembled
// program and the art read by readGameArt.
#pragma once

#include <vector>

#include "art_source.h"
#include "rom_set.h"

namespace gameroms {

// Tiles 0 up to the font's end are the shared font, the art's tiles follow from
// firstArtTile; tiles, sprites, colours and colour sets not given are blank or
// black, waveforms not given are silent. Throws std::length_error when the
// program does not fit the program ROM.
std::vector<demoroms::RomFile> buildGameRomSet(const std::vector<uint8_t>& program, const GameArt& art);

}  // namespace gameroms
