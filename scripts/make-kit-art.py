#!/usr/bin/env python3
"""Draws the kit template's tile and sprite sheets (kit/template/art/*.png)
and their cell names. The font is the test card's (demo/rom_maker/font.cpp),
placed so that a character's tile code is its character code; lower case
letters get the capitals' glyphs, and tiles 0-9 hold the digits too, for the
emulator's frame-rate readout. Run from the top of the source tree:

    python3 scripts/make-kit-art.py
"""
import re
import struct
import zlib

ART = "kit/template/art"

# Colours as the board shows them: red and green 0-7, blue 0-3.
def board_rgb(r, g, b):
    def level(bits, weights):
        return sum(w for i, w in enumerate(weights) if bits >> i & 1)
    return (level(r, (0x21, 0x47, 0x97)), level(g, (0x21, 0x47, 0x97)), level(b, (0x47, 0x97)), 255)

BLACK = board_rgb(0, 0, 0)
WHITE = board_rgb(7, 7, 3)
SHADOW = board_rgb(2, 2, 2)
BLUE = board_rgb(1, 3, 3)
YELLOW = board_rgb(7, 7, 0)
RED = board_rgb(7, 1, 0)
GREEN = board_rgb(1, 6, 0)
CLEAR = (0, 0, 0, 0)


def write_png(path, width, height, pixels):
    rows = b"".join(b"\0" + bytes(c for p in pixels[y * width:(y + 1) * width] for c in p) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        out.write(chunk(b"IEND", b""))


def font_glyphs():
    source = open("demo/rom_maker/font.cpp").read()
    characters = open("demo/rom_maker/font.h").read()
    characters = re.search(r'fontCharacters\[\] = "(.*)";', characters).group(1).replace('\\"', '"')
    rows = re.findall(r'\{("[.#]{5}"(?:, "[.#]{5}"){6})\}', source)
    glyphs = {}
    for character, row in zip(characters, rows):
        glyphs[character] = re.findall(r'"([.#]{5})"', row)
    return glyphs


def glyph_cell(rows):
    """8 x 8: the stroke in columns 1-5, rows 0-6, its shadow one right and down."""
    def stroke(r, c):
        return 0 <= r < 7 and 0 <= c < 5 and rows[r][c] == "#"
    cell = []
    for r in range(8):
        for c in range(8):
            cell.append(WHITE if stroke(r, c - 1) else SHADOW if stroke(r - 1, c - 2) else BLACK)
    return cell


def pattern_cell(lines, colours, size):
    return [colours[ch] for line in lines for ch in line][: size * size]


def sheet(cells, size, per_row, count, blank):
    width = height = size * per_row
    pixels = [blank] * (width * height)
    for index, cell in cells.items():
        x0, y0 = index % per_row * size, index // per_row * size
        for i, p in enumerate(cell):
            pixels[(y0 + i // size) * width + x0 + i % size] = p
    return width, height, pixels


def main():
    glyphs = font_glyphs()
    tiles = {}
    for character, rows in glyphs.items():
        tiles[ord(character)] = glyph_cell(rows)
        if character.isalpha():
            tiles[ord(character.lower())] = glyph_cell(rows)
        if character.isdigit():
            tiles[int(character)] = glyph_cell(rows)
    tile_colours = {".": BLACK, "w": WHITE, "s": SHADOW, "b": BLUE}
    art_tiles = {
        128: ("block", ["wwwwwwws", "wbbbbbbs", "wbbbbbbs", "wbbbbbbs",
                        "wbbbbbbs", "wbbbbbbs", "wbbbbbbs", "ssssssss"]),
        129: ("brick", ["bbbbbbbs", "bbbbbbbs", "bbbbbbbs", "ssssssss",
                        "bbbsbbbb", "bbbsbbbb", "bbbsbbbb", "ssssssss"]),
        130: ("dot", ["........", "........", "...ww...", "..wwws..",
                      "..wwws..", "...ss...", "........", "........"]),
    }
    names = ["-"] * 131
    for index, (name, lines) in art_tiles.items():
        tiles[index] = pattern_cell(lines, tile_colours, 8)
        names[index] = name
    names[32] = "space"
    write_png(f"{ART}/tiles.png", *sheet(tiles, 8, 16, 256, BLACK))
    with open(f"{ART}/tile-names.txt", "w") as out:
        out.write("# One name a cell of tiles.png, in sheet order; '-' leaves a cell unnamed.\n")
        out.write("".join(n + "\n" for n in names))

    ship = ["................", ".......yy.......", ".......yy.......", "......bwwb......",
            "......bwwb......", ".....bwwwwb.....", ".....bwbbwb.....", "....bwwbbwwb....",
            "....bwwwwwwb....", "...bwwwwwwwwb...", "..bwwbwwwwbwwb..", ".bwwbbwwwwbbwwb.",
            ".bwbb.bwwb.bbwb.", ".bb....yy....bb.", "......y..y......", "................"]
    ball = ["................", "......rrrr......", "....rrrrrrrr....", "...rrrwwrrrrr...",
            "..rrrwwrrrrrrr..", "..rrwwrrrrrrrr..", ".rrrwrrrrrrrrry.", ".rrrrrrrrrrrrry.",
            ".rrrrrrrrrrrrry.", ".rrrrrrrrrrrryy.", "..rrrrrrrrrryy..", "..rrrrrrrrryyy..",
            "...rrrrrrryyy...", "....ryyyyyyy....", "......yyyy......", "................"]
    sprites = {
        0: pattern_cell(ship, {".": CLEAR, "y": YELLOW, "b": BLUE, "w": WHITE}, 16),
        1: pattern_cell(ball, {".": CLEAR, "r": RED, "w": WHITE, "y": YELLOW}, 16),
    }
    write_png(f"{ART}/sprites.png", *sheet(sprites, 16, 8, 64, CLEAR))
    with open(f"{ART}/sprite-names.txt", "w") as out:
        out.write("# One name a cell of sprites.png, in sheet order.\nship\nball\n")


main()
