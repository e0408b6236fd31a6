// Draws the board's picture into a 640-byte-per-row palettised surface: the
// tile layer (only the cells marked in the redraw map), the eight sprites over
// it, and the four frame-rate digits under the playfield. Also turns the
// palette PROM into display palette entries.
#pragma once

#include <cstdint>

#include "platform/direct_draw.h"
#include "platform/picture_size.h"

class Board;

constexpr int kSurfacePitch = 640;   // bytes between rows of the drawing target

class Renderer {
public:
    Renderer(platform::IDirectDraw* directDraw, Board* board);

    void buildPalette(platform::PALETTEENTRY* entries) const;  // fills entries 0..31
    void drawTiles(uint8_t* surface);
    void drawSprites(uint8_t* surface);
    void drawFrame(uint8_t* surface);  // tiles, then sprites
    void drawFrameRate(uint8_t* surface, int32_t value) const;

    // Marks every cell for the next tile pass: used when the surface's memory
    // was lost and restored, since its old picture is gone.
    void markAllCells();

private:
    platform::IDirectDraw* directDraw;
    Board* board;
};
