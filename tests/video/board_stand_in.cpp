// Stands in for the Board's own loading while the board library has none: the
// buffers are allocated as the Board allocates them, every redraw flag is set
// and the sprite records are cleared; the ROM folder is not read.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board/board.h"

Board::Board(const char* romDirectory) : romDirectory_(romDirectory) {
    memory = static_cast<uint8_t*>(std::calloc(65536, 1));
    dirtyMemory = static_cast<uint8_t*>(std::malloc(1024));
    std::memset(dirtyMemory, 1, 1024);
    paletteRom = static_cast<uint8_t*>(std::calloc(32, 1));
    colorLookupRom = static_cast<uint8_t*>(std::calloc(256, 1));
    tileGraphics = static_cast<uint8_t*>(std::calloc(16384, 1));
    spriteGraphics = static_cast<uint8_t*>(std::calloc(16384, 1));
    spriteGraphicsFlipX = static_cast<uint8_t*>(std::calloc(16384, 1));
    spriteGraphicsFlipY = static_cast<uint8_t*>(std::calloc(16384, 1));
    spriteGraphicsFlipXY = static_cast<uint8_t*>(std::calloc(16384, 1));
}

Board::~Board() {
    for (uint8_t* buffer : {memory, dirtyMemory, paletteRom, colorLookupRom, tileGraphics, spriteGraphics,
                            spriteGraphicsFlipX, spriteGraphicsFlipY, spriteGraphicsFlipXY}) {
        std::free(buffer);
    }
}
