// The demo's own 8 x 8 font. Glyph k of fontCharacters is tile k of the tile ROM,
// so the digits are tiles 0..9 (the frame-rate readout draws them), the letters
// 10..35 (the hex digits A..F land on 10..15) and the punctuation follows.
// The demo program's print routine relies on this same order.
#pragma once

#include <cstdint>

namespace demoroms {

// '^' '~' '<' '>' are drawn as arrows up, down, left and right.
inline constexpr char fontCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ .,:!?-+/()='\"#*^~<>";
inline constexpr int fontGlyphCount = sizeof(fontCharacters) - 1;

// Pixel values of a glyph: 0 background, 3 stroke, 1 the shadow one pixel
// right and down of the stroke.
constexpr uint8_t glyphStroke = 3;
constexpr uint8_t glyphShadow = 1;

// Tile number of a character, or -1 when the font has no glyph for it.
int glyphTile(char character);

// Draws glyph k (0 <= k < fontGlyphCount) into 64 pixels, row by row.
void drawGlyph(int glyph, uint8_t* pixels);

}  // namespace demoroms
