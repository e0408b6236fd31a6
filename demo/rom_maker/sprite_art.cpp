/*
 * Draws each sprite as 256 pixel values and encodes them one after another into the ROM image.
 * drawSprite chooses the source by number: text pictures for three sprites, a shaded ball for one,
 * and drawShape's formulas for the rest. Distances from the centre are in half-pixel units, so the
 * limits they are compared with are twice the size in pixels.
 */
#include "sprite_art.h"

#include <cstdlib>
#include <cstring>

#include "graphics_encoder.h"

namespace demoroms {
namespace {

// Hand-drawn sprites: '.' is 0, '1' to '3' the pixel values.
const char* const shipRows[16] = {
    ".......33.......",
    ".......33.......",
    "......3223......",
    "......3223......",
    ".....321123.....",
    ".....321123.....",
    "....32111123....",
    "....32133123....",
    "...3211331123...",
    "..321111111123..",
    ".32111122111123.",
    "3211112..2111123",
    "321112....211123",
    "32112......21123",
    ".333........333.",
    "..22........22..",
};

const char* const arrowRows[16] = {
    "................",
    "........33333333",
    ".........3222223",
    "..........322223",
    ".........3222223",
    "........3222.223",
    ".......3222..323",
    "......3222....33",
    ".....3222.......",
    "....3222........",
    "...3222.........",
    "..3222..........",
    ".3222...........",
    "3222............",
    "322.............",
    "33..............",
};

const char* const starRows[16] = {
    ".......33.......",
    ".......33.......",
    "......3223......",
    "......3223......",
    ".....322223.....",
    "3333332112333333",
    ".32222111122223.",
    "..322211112223..",
    "...3221111223...",
    "....32111123....",
    "....32111123....",
    "...3221331223...",
    "...3223..3223...",
    "..3223....3223..",
    "..333......333..",
    ".33..........33.",
};

void fromRows(const char* const rows[16], uint8_t* pixels) {
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const char ch = rows[r][c];
            // Any character other than '1' to '3' becomes 0, not only '.'.
            pixels[16 * r + c] = (ch >= '1' && ch <= '3') ? uint8_t(ch - '0') : 0;
        }
    }
}

// Squared distance from the sprite centre (7.5, 7.5), in quarter pixels.
int distance2(int r, int c) {
    // Doubling keeps the half-pixel centre in integers. Pixel (0, 7) gives -15 and -1, so 226,
    // just outside the ball's limit of 15 * 15.
    const int dr = 2 * r - 15;
    const int dc = 2 * c - 15;
    return dr * dr + dc * dc;
}

void drawBall(uint8_t* pixels) {
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const int d = distance2(r, c);
            uint8_t v = 0;
            if (d <= 15 * 15) v = 2;                         // body
            if (d <= 15 * 15 && d > 12 * 12) v = 1;          // dark rim
            const int hr = 2 * r - 9, hc = 2 * c - 9;        // light from the top left
            // Tested last so that it overrides the body. Only offsets of -1 and 1 pass (3 and 1
            // already give 10), which leaves the four pixels in rows and columns 4 and 5.
            if (hr * hr + hc * hc <= 9) v = 3;
            pixels[16 * r + c] = v;
        }
    }
}

void drawShape(int sprite, uint8_t* pixels) {
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const int d = distance2(r, c);
            const int manhattan = std::abs(2 * r - 15) + std::abs(2 * c - 15);
            uint8_t v = 0;
            switch (sprite) {
                // A band between radii 5.5 and 7.5 pixels, with value 3 outside radius 6.5.
                case spriteRing: v = d <= 225 && d > 121 ? (d > 169 ? 3 : 2) : 0; break;
                case spriteDiamond: v = manhattan <= 15 ? (manhattan > 11 ? 3 : (manhattan > 5 ? 2 : 1)) : 0; break;
                // A limit of 3 keeps rows or columns 6..9, so each bar is four pixels wide, in a
                // checkerboard of 2 and 3.
                case spriteCross: v = (std::abs(2 * r - 15) <= 3 || std::abs(2 * c - 15) <= 3) ? ((r + c) & 1 ? 2 : 3) : 0; break;
                case spriteFrame: v = (r <= 1 || r >= 14 || c <= 1 || c >= 14) ? ((r + c) / 2 % 3 + 1) : 0; break;
                default: {
                    // Generated bubbles: radius and banding follow the sprite number.
                    const int radius = 3 + sprite % 5;
                    // The factor 4 matches the doubled offsets. Sprite 8 has radius 6, so its
                    // limit is 144; at its centre d is 2, giving (0 + 1) % 3 + 1 = 2.
                    if (d <= 4 * radius * radius) v = uint8_t((d / 16 + sprite / 5) % 3 + 1);
                    break;
                }
            }
            pixels[16 * r + c] = v;
        }
    }
}

}  // namespace

void drawSprite(int sprite, uint8_t* pixels) {
    switch (sprite) {
        case spriteShip: fromRows(shipRows, pixels); break;
        case spriteBall: drawBall(pixels); break;
        case spriteArrow: fromRows(arrowRows, pixels); break;
        case spriteStar: fromRows(starRows, pixels); break;
        default: drawShape(sprite, pixels); break;
    }
}

void buildSpriteRom(uint8_t* rom) {
    // One buffer serves all sprites because every drawing routine writes all 256 pixels, zeros
    // included.
    uint8_t pixels[256];
    for (int sprite = 0; sprite < 64; ++sprite) {
        drawSprite(sprite, pixels);
        romset_tool::encodeSprite(pixels, rom + romset_tool::spriteBytes * sprite);
    }
}

}  // namespace demoroms
