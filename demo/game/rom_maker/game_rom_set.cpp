/*
 * Turns an assembled program and the parsed art into the named ROM images the board loads. Each
 * helper starts from a full-size image of filler bytes and places its items in list order, so an
 * item's index alone fixes its address. The helpers do no range checks: the art must already keep
 * to the table sizes readGameArt enforces. buildGameRomSet cuts the program into slots and appends
 * the helpers' images.
 */
#include "game_rom_set.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "font.h"
#include "graphics_encoder.h"

namespace gameroms {
namespace {

std::vector<uint8_t> tileRom(const GameArt& art) {
    std::vector<uint8_t> rom(256 * romset_tool::tileBytes, 0);
    uint8_t pixels[64];
    for (int glyph = 0; glyph < demoroms::fontGlyphCount; ++glyph) {
        demoroms::drawGlyph(glyph, pixels);
        romset_tool::encodeTile(pixels, rom.data() + romset_tool::tileBytes * glyph);
    }
    // Art tile 0 lands on tile 64 however many glyphs the font has; tiles between the two stay
    // zero.
    for (std::size_t k = 0; k < art.tiles.size(); ++k) {
        romset_tool::encodeTile(art.tiles[k].pixels.data(), rom.data() + romset_tool::tileBytes * (firstArtTile + k));
    }
    return rom;
}

std::vector<uint8_t> spriteRom(const GameArt& art) {
    std::vector<uint8_t> rom(64 * romset_tool::spriteBytes, 0);
    for (std::size_t k = 0; k < art.sprites.size(); ++k) {
        romset_tool::encodeSprite(art.sprites[k].pixels.data(), rom.data() + romset_tool::spriteBytes * k);
    }
    return rom;
}

std::vector<uint8_t> paletteRom(const GameArt& art) {
    std::vector<uint8_t> rom(32, 0);
    for (std::size_t i = 0; i < art.palette.size(); ++i) {
        const PaletteEntry& c = art.palette[i];
        // Red takes bits 0..2, green 3..5 and blue 6..7: levels 7, 2, 0 give 7 + 16 = 23.
        rom[i] = uint8_t(c.red | c.green << 3 | c.blue << 6);
    }
    return rom;
}

std::vector<uint8_t> colourLookupRom(const GameArt& art) {
    std::vector<uint8_t> rom(256, 0);
    for (std::size_t s = 0; s < art.colourSets.size(); ++s) {
        // Set 16 starts at byte 64; 32 sets fill bytes 0..127 and the rest stays zero.
        for (int v = 0; v < 4; ++v) rom[4 * s + v] = uint8_t(art.colourSets[s].colours[v]);
    }
    return rom;
}

std::vector<uint8_t> soundRom(const GameArt& art) {
    std::vector<uint8_t> rom(256, 8);  // a flat line at the middle level: silence
    for (std::size_t w = 0; w < art.waveforms.size(); ++w) {
        std::memcpy(rom.data() + 32 * w, art.waveforms[w].samples.data(), 32);
    }
    return rom;
}

}  // namespace

std::vector<demoroms::RomFile> buildGameRomSet(const std::vector<uint8_t>& program, const GameArt& art) {
    // Must come before the resize below, which would silently cut a longer program to size.
    if (program.size() > demoroms::programRomSize) {
        throw std::length_error("the program is " + std::to_string(program.size()) +
                                " bytes; the program ROM holds " + std::to_string(demoroms::programRomSize));
    }
    std::vector<uint8_t> image(program);
    image.resize(demoroms::programRomSize, 0xFF);
    std::vector<demoroms::RomFile> files;
    static const char* const programFiles[] = {"zentomax.6e", "zentomax.6f", "zentomax.6h", "zentomax.6j"};
    for (std::size_t slot = 0; slot < demoroms::programSlots; ++slot) {
        // Slot 1 covers image bytes 4096..8191; the padding guarantees that every slot is full.
        auto first = image.begin() + std::ptrdiff_t(slot * demoroms::programSlotSize);
        files.push_back({programFiles[slot], std::vector<uint8_t>(first, first + demoroms::programSlotSize)});
    }
    files.push_back({"82s126.1m", soundRom(art)});
    files.push_back({"zentomax.5e", tileRom(art)});
    files.push_back({"zentomax.5f", spriteRom(art)});
    files.push_back({"82s123.7f", paletteRom(art)});
    files.push_back({"82s126.4a", colourLookupRom(art)});
    return files;
}

}  // namespace gameroms
