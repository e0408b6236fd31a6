// The order of the font our ROM sets share: glyph k of fontCharacters is tile
// k of the tile sheets (demo/program/art/tiles.png, demo/game/art/tiles.png),
// so the digits are tiles 0..9 (the frame-rate readout draws them), the
// letters 10..35 (the hex digits A..F land on 10..15) and the punctuation
// follows. The programs' print routines rely on this same order; the tests
// read the screen's text through it.
#pragma once

namespace demofont {

// '^' '~' '<' '>' are drawn as arrows up, down, left and right.
inline constexpr char fontCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ .,:!?-+/()='\"#*^~<>";
inline constexpr int fontGlyphCount = sizeof(fontCharacters) - 1;

// Pixel values of a glyph: 0 background, 3 stroke, 1 the shadow one pixel
// right and down of the stroke.
constexpr int glyphStroke = 3;
constexpr int glyphShadow = 1;

// Tile number of a character, or -1 when the font has no glyph for it.
int glyphTile(char character);

}  // namespace demofont
