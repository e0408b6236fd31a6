// The demo's sprite ROM: 64 sprites of 16 x 16 pixels, drawn here in code.
// Pixel value 0 is the transparent one in the demo's sprite colour sets.
#pragma once

#include <cstdint>

namespace demoroms {

constexpr int spriteRomSize = 4096;

enum SpriteImage : int {
    spriteShip = 0,     // points up; the player moves it with the arrow keys
    spriteBall = 1,     // shaded ball that bounces round the screen
    spriteArrow = 2,    // points up and right; no symmetry, so every flip shows
    spriteRing = 3,
    spriteDiamond = 4,
    spriteStar = 5,
    spriteCross = 6,
    spriteFrame = 7,
    firstGeneratedSprite = 8,
};

// Pixels (256 values 0..3, row by row) of sprite s as the ROM holds it.
void drawSprite(int sprite, uint8_t* pixels);

// Fills the 4096-byte sprite ROM image.
void buildSpriteRom(uint8_t* rom);

}  // namespace demoroms
