// The per-frame copy of the sprite and sound registers out of the address
// space into ready-to-use records. Reads memory directly, never through the
// bus handlers.
#include "board/board.h"

void Board::clearSprites() {
    for (SpriteEntry& sprite : sprites) {
        sprite.x = 0;
        sprite.y = 0;
        sprite.color = 0;
        sprite.image = nullptr;
    }
}

void Board::snapshotRegisters() {
    snapshotSprites();
    snapshotVoices();
}

// Entry k holds sprite slot 7 - k, so slot 0 is drawn last and lands on top.
void Board::snapshotSprites() {
    const uint8_t* const imagesByFlip[4] = {spriteGraphics, spriteGraphicsFlipY, spriteGraphicsFlipX,
                                            spriteGraphicsFlipXY};
    for (int k = 0; k < 8; ++k) {
        const int slot = 7 - k;
        const uint8_t code = memory[0x4FF0 + 2 * slot];
        SpriteEntry& sprite = sprites[k];
        sprite.x = 255 - memory[0x5060 + 2 * slot];
        sprite.y = 255 - memory[0x5061 + 2 * slot];
        sprite.color = memory[0x4FF1 + 2 * slot] & 0x1F;
        sprite.image = imagesByFlip[code & 3] + (code >> 2) * 256;
    }
}

// Voice v's registers start 5 bytes after voice v - 1's. Only the low nibble
// of each register byte counts; voices 1 and 2 have no lowest frequency nibble.
void Board::snapshotVoices() {
    soundEnabled = memory[0x5001] != 0 ? 1 : 0;
    for (int v = 0; v < 3; ++v) {
        const int b = 5 * v;
        voices.waveform[v] = memory[0x5045 + b] & 7;
        voices.volume[v] = memory[0x5055 + b] & 0x0F;
        int32_t frequency = (memory[0x5054 + b] & 0x0F) << 16 | (memory[0x5053 + b] & 0x0F) << 12 |
                            (memory[0x5052 + b] & 0x0F) << 8 | (memory[0x5051 + b] & 0x0F) << 4;
        if (v == 0) frequency |= memory[0x5050] & 0x0F;
        voices.frequency[v] = frequency;
    }
}
