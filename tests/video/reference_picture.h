// Independent models of the picture, written from the screen's point of view:
// which cell shows at each place, and what each pixel of the playfield, the
// sprites and the digits should hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

namespace reference {

constexpr int kPitch = 640;
constexpr int kSurfaceBytes = 640 * 480;

// The cell shown at tile position (column tx 0..27 from the left, row ty 0..35
// from the top). Rows 2..33 are the main area, turned a quarter: cell rows run
// right to left and cell columns top to bottom. Rows 0, 1, 34 and 35 are the
// bands of cell rows 30, 31, 0 and 1, each read right to left from column 30.
inline int cellAt(int tx, int ty) {
    if (ty >= 2 && ty <= 33) return 32 * (29 - tx) + (ty - 2);
    const int row = ty == 0 ? 30 : ty == 1 ? 31 : ty == 34 ? 0 : 1;
    return 32 * row + (30 - tx);
}

inline bool hasPlace(int cell) {
    const int row = cell / 32, col = cell % 32;
    const bool band = row < 2 || row > 29;
    return !band || (col >= 3 && col <= 30);
}

// The playfield as the tile layer paints it when every cell is drawn.
inline void paintTiles(const Board& board, std::vector<uint8_t>& surface) {
    for (int y = 0; y < 288; ++y) {
        for (int x = 0; x < 224; ++x) {
            const int cell = cellAt(x / 8, y / 8);
            const int code = board.memory[0x4000 + cell];
            const int set = board.memory[0x4400 + cell] % 32;
            const int value = board.tileGraphics[code * 64 + (y % 8) * 8 + x % 8];
            surface[y * kPitch + x] = board.colorLookupRom[set * 4 + value];
        }
    }
}

// One sprite record over whatever the surface holds.
inline void paintSprite(const Board& board, const SpriteEntry& sprite, std::vector<uint8_t>& surface) {
    for (int j = 0; j < 16; ++j) {
        for (int c = 0; c < 16; ++c) {
            const int x = sprite.x - 16 + c, y = sprite.y + 16 + j;
            if (x < 0 || x >= 224 || y >= 272) continue;
            const uint8_t colour = board.colorLookupRom[sprite.color * 4 + sprite.image[j * 16 + c]];
            if (colour != 0) surface[y * kPitch + x] = colour;
        }
    }
}

// Four decimal digits, as text, drawn from tiles '0'..'9' in colour set 1.
inline void paintDigits(const Board& board, const std::string& digits, std::vector<uint8_t>& surface) {
    for (int place = 0; place < 4; ++place) {
        const int tile = digits[place] - '0';
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                surface[(288 + r) * kPitch + 96 + place * 8 + c] =
                    board.colorLookupRom[4 + board.tileGraphics[tile * 64 + r * 8 + c]];
    }
}

}  // namespace reference
