#include "debugger/machine_views.h"

#include "board/board.h"

RegisterView registersNow() {
    RegisterView view;
    cpuGetState(&view.cpu);
    const char* const names = "SZ5H3PNC";
    const auto f = static_cast<uint8_t>(view.cpu.af);
    for (int bit = 7; bit >= 0; --bit) view.flags += (f >> bit) & 1 ? names[7 - bit] : '-';
    return view;
}

// Sprite slot s: image and flips at 0x4FF0 + 2s, colour set after them; the
// coordinates at 0x5060 + 2s (see the sprite snapshot in board/).
std::vector<SpriteView> spritesNow(const Board& board) {
    std::vector<SpriteView> sprites;
    for (int slot = 0; slot < 8; ++slot) {
        const uint8_t code = board.memory[0x4FF0 + 2 * slot];
        sprites.push_back({slot, code >> 2, (code & 2) != 0, (code & 1) != 0, board.memory[0x4FF1 + 2 * slot] & 0x1F,
                           board.memory[0x5060 + 2 * slot], board.memory[0x5061 + 2 * slot]});
    }
    return sprites;
}

// Rows 2..33 are stored column by column from the right, rows 0, 1 and 34,
// 35 row by row from the right (as the game's cell_address computes it).
uint16_t tileCodeAddress(int column, int row) {
    int cell;
    if (row < 2) cell = 960 + 32 * row + 30 - column;
    else if (row >= 34) cell = 32 * (row - 34) + 30 - column;
    else cell = 32 * (29 - column) + row - 2;
    return static_cast<uint16_t>(0x4000 + cell);
}

TileView tileAt(const Board& board, int column, int row) {
    const uint16_t address = tileCodeAddress(column, row);
    return {address, board.memory[address], static_cast<uint8_t>(board.memory[address + 0x400] & 0x1F)};
}

namespace {

uint8_t weighted(uint8_t bits, uint8_t w0, uint8_t w1, uint8_t w2) {
    return static_cast<uint8_t>(((bits & 1) ? w0 : 0) + ((bits & 2) ? w1 : 0) + ((bits & 4) ? w2 : 0));
}

}  // namespace

// The weights of the renderer's palette (video/renderer.cpp).
PaletteView paletteNow(const Board& board) {
    PaletteView view{};
    for (int i = 0; i < 32; ++i) {
        const uint8_t p = board.paletteRom[i];
        view.colors[i] = static_cast<uint32_t>(weighted(p, 0x21, 0x47, 0x97)) << 16 |
                         static_cast<uint32_t>(weighted(static_cast<uint8_t>(p >> 3), 0x21, 0x47, 0x97)) << 8 |
                         weighted(static_cast<uint8_t>(p >> 6), 0x47, 0x97, 0);
    }
    for (int set = 0; set < 32; ++set)
        for (int k = 0; k < 4; ++k) view.sets[set][k] = board.colorLookupRom[set * 4 + k] & 0x0F;
    return view;
}

// The voice registers as the sound snapshot reads them (board/register_snapshot.cpp).
SoundView voicesNow(const Board& board) {
    const uint8_t* m = board.memory;
    SoundView view{};
    view.enabled = m[0x5001] != 0;
    for (int v = 0; v < 3; ++v) {
        const int b = 5 * v;
        int frequency = (m[0x5054 + b] & 0x0F) << 16 | (m[0x5053 + b] & 0x0F) << 12 | (m[0x5052 + b] & 0x0F) << 8 |
                        (m[0x5051 + b] & 0x0F) << 4;
        if (v == 0) frequency |= m[0x5050] & 0x0F;
        view.voices[v] = {m[0x5045 + b] & 7, frequency, m[0x5055 + b] & 0x0F};
    }
    return view;
}
