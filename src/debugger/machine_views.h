// What a debugger shows of the machine, as plain records: the console prints
// them, and an on-screen view can draw the same. All are read from the
// address space and the ROMs as they are now, without side effects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cpu/cpu.h"

class Board;

struct RegisterView {
    CpuState cpu;
    std::string flags;  // "SZ5H3PNC" with '-' for each clear flag
};
RegisterView registersNow();

struct SpriteView {
    int slot;          // 0..7, 0 drawn on top
    int image;         // 0..63
    bool flipX, flipY;
    int colorSet;      // 0..31
    int coordinateX;   // the two coordinate bytes as written
    int coordinateY;
};
std::vector<SpriteView> spritesNow(const Board& board);

// Screen cells as the program addresses them: 28 columns by 36 rows.
constexpr int kTileColumns = 28;
constexpr int kTileRows = 36;
struct TileView {
    uint16_t address;  // of the tile code; the colour set is 0x400 above
    uint8_t code;
    uint8_t colorSet;
};
uint16_t tileCodeAddress(int column, int row);
TileView tileAt(const Board& board, int column, int row);

struct PaletteView {
    std::array<uint32_t, 32> colors;            // 0xRRGGBB of each palette byte
    std::array<std::array<uint8_t, 4>, 32> sets;  // each colour set's four palette indices
    // The colour (0xRRGGBB) entry 0..3 of a colour set shows.
    uint32_t setColor(int set, int entry) const { return colors[sets[set][entry & 3] & 0x0F]; }
};
PaletteView paletteNow(const Board& board);

struct VoiceView {
    int waveform;    // 0..7
    int frequency;   // 20 bits, 0 = silent
    int volume;      // 0..15
};
struct SoundView {
    bool enabled;
    std::array<VoiceView, 3> voices;
};
SoundView voicesNow(const Board& board);
