#!/usr/bin/env python3
"""Draws Deep Lantern's tile and sprite sheets (demo/game/art/*.png) and their
cell names. The font (tiles 0-55) is kept from the tile sheet as it stands;
everything after it is drawn here from the pictures below, one character a
pixel. Run from the top of the source tree:

    python3 scripts/make-game-art.py

The colours are the board's own levels, as demo/game/art/colours.txt names them.
"""
import struct
import zlib

ART = "demo/game/art"
FONT_TILES = 56
FONT_BACKGROUND = (0, 0, 71, 255)  # the blue the font was first drawn on


def board_rgb(r, g, b):
    def level(bits, weights):
        return sum(w for i, w in enumerate(weights) if bits >> i & 1)
    return (level(r, (0x21, 0x47, 0x97)), level(g, (0x21, 0x47, 0x97)), level(b, (0x47, 0x97)), 255)


# The palette, read from colours.txt so the sheets and the sets agree.
def read_colours():
    colours = {}
    for line in open(f"{ART}/colours.txt"):
        words = line.split("#")[0].split()
        if len(words) == 5 and words[0] == "colour":
            colours[words[1]] = board_rgb(int(words[2]), int(words[3]), int(words[4]))
    return colours


C = read_colours()
CLEAR = (0, 0, 0, 0)


def read_png(path):
    data = open(path, "rb").read()
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type = header[:4]
    assert depth == 8 and colour_type in (2, 6)
    bpp = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    pixels = []
    for line in rows:
        for x in range(width):
            px = tuple(line[x * bpp:x * bpp + 3]) + (255,)
            pixels.append(px)
    return width, height, pixels


def write_png(path, width, height, pixels):
    rows = b"".join(b"\0" + bytes(c for p in pixels[y * width:(y + 1) * width] for c in p) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        out.write(chunk(b"IEND", b""))


def cell(lines, key, size):
    assert len(lines) == size and all(len(line) == size for line in lines), lines
    return [key[ch] for line in lines for ch in line]


def bar(n):
    """A gauge's cell filled n eighths from the left; the rest a thin line."""
    full, empty = n, 8 - n
    return (["........", "3" * full + "." * empty, "2" * full + "." * empty, "2" * full + "1" * empty,
             "2" * full + "." * empty, "1" * full + "." * empty, "........", "........"])


# Tiles after the font, in sheet order: name, the colours of '.', '1', '2',
# '3' (one colour set's four), and the picture.
def tiles():
    # What lies in the water is drawn in its lit colours (colours.txt).
    water = ("NAVY", "SEA", "SEA", "CYAN")
    rock = ("NAVY", "BROWN", "GREY", "SAND")
    weed = ("NAVY", "DARKGREEN", "GREEN", "CORAL")
    shell = ("NAVY", "PURPLE", "LILAC", "WHITE")
    sky = ("NIGHT", "DARKGREY", "GREY", "WHITE")
    boat = ("NIGHT", "BROWN", "ORANGE", "YELLOW")
    waves = ("BLACK", "NAVY", "SEA", "FOAM")
    air = ("BLACK", "NAVY", "SEA", "CYAN")
    lamp = ("BLACK", "BROWN", "GOLD", "YELLOW")
    icon = ("BLACK", "SEA", "GOLD", "WHITE")
    return [
        # Water: marine snow, four scatterings so the lit sea has a grain.
        ("WATER_A", water, ["........", "........", "..1.....", "........", "......2.", "........", "........", "...1...."]),
        ("WATER_B", water, ["........", ".....1..", "........", ".3......", "........", "........", "....1...", "........"]),
        ("WATER_C", water, ["1.......", "........", "........", "....2...", "........", ".1......", "........", "......1."]),
        ("WATER_D", water, ["........", "...2....", "........", "........", "......1.", "........", "..1.....", "........"]),
        # Rock and sand: what the diver cannot swim through, from ROCK_TOP to SAND.
        ("ROCK_TOP", rock, ["..3333..", ".322223.", "32222223", "22112222", "21111122", "11111211", "11211111", "11111111"]),
        ("ROCK", rock, ["11111111", "11211111", "11111121", "12111111", "11111111", "11112111", "21111111", "11111211"]),
        ("SAND_TOP", rock, ["3.3..3.3", "33333333", "22323222", "22222232", "23222222", "22222322", "22322222", "22222222"]),
        ("SAND", rock, ["22222222", "22212222", "22222221", "21222222", "22222222", "22221222", "12222222", "22222212"]),
        # Weed and coral on the floor, swum through.
        ("WEED", weed, ["...2....", "..2..1..", "..2.1...", "...21...", "...2..2.", "..12.2..", "..1.22..", "..1.2..."]),
        ("CORAL", weed, ["........", "3..3....", "3.3..3..", ".33.3...", "..333..3", "...3.33.", "...333..", "....3..."]),
        # Shells: with a pearl (its white only lit up close), and empty.
        ("SHELL_PEARL", shell, ["........", "........", "...33...", "..3333..", ".133331.", "12222221", "12121212", ".111111."]),
        ("SHELL_OPEN", shell, ["........", "........", "........", "........", ".1....1.", "12222221", "12121212", ".111111."]),
        # The surface: night sky, stars, the moon, the boat, the waves.
        ("SKY", sky, ["........", "........", "........", "........", "........", "........", "........", "........"]),
        ("STAR", sky, ["........", "........", "....2...", "...232..", "....2...", "........", "........", "........"]),
        ("MOON", sky, ["..3333..", ".333332.", "3333322.", "333332..", "333332..", "3333322.", ".333332.", "..3333.."]),
        ("BOAT_CABIN", boat, ["........", "..3.....", ".333....", "..3.....", "..1.1111", "..111221", "..112221", "11111111"]),
        ("BOAT_MAST", boat, ["....1...", "....1...", "....1...", "....1...", "....1...", "....1...", "....1...", "11111111"]),
        ("WAVE_A", waves, ["........", "..33....", ".3223...", "322223.3", "22222232", "12222222", "11122211", "11111111"]),
        ("WAVE_B", waves, ["........", "......33", "3....322", "23..3222", "22332222", "22222221", "21112111", "11111111"]),
        ("HULL_LEFT", boat, ["12222222", ".1222222", "..122222", "...11111", "...1....", "........", "........", "........"]),
        ("HULL", boat, ["22222222", "22223222", "22222222", "11111111", "........", "........", "........", "........"]),
        ("HULL_RIGHT", boat, ["22222221", "2222221.", "222221..", "11111...", "....1...", "........", "........", "........"]),
        # Gauges: a cell of bar filled from the left in eighths (AIR and LAMP).
        *[(f"AIR_{n}", air, bar(n)) for n in range(9)],
        *[(f"LAMP_{n}", lamp, bar(n)) for n in range(9)],
        # Icons: a diver's helmet for each one in reserve, a pearl for each left.
        ("LIFE", icon, ["..2222..", ".222222.", "22333322", "22311322", "22311322", "22333322", ".222222.", ".11..11."]),
        ("PEARL_ICON", ("BLACK", "PURPLE", "PINK", "LILAC"), ["........", "..3333..", ".333332.", ".333322.", ".333222.", ".332222.", "..2222..", "........"]),
    ]


# Sprites in sheet order: name, the colours of '1', '2', '3', and the picture.
def sprites():
    diver = ("SEA", "GOLD", "WHITE")
    hunter = ("DARKRED", "CORAL", "YELLOW")
    glimmer = ("SEA", "CYAN", "WHITE")
    bubble = ("NAVY", "SEA", "FOAM")
    diver_a = [
        "................",
        ".....222........",
        "....22332.......",
        "....23312.......",
        "....22222.....3.",
        ".....222111..333",
        "...11111111113..",
        "..111111111111..",
        ".11111111111....",
        "11.111111.......",
        "1....1111.......",
        "......111.......",
        ".......11.......",
        "........11......",
        ".........1......",
        "................"]
    diver_b = [
        "................",
        ".....222........",
        "....22332.......",
        "....23312.......",
        "....22222.....3.",
        ".....222111..333",
        "...11111111113..",
        "..111111111111..",
        "1.11111111111...",
        ".1111111111.....",
        "......11111.....",
        "........111.....",
        "..........11....",
        "...........11...",
        "................",
        "................"]
    hunter_a = [
        "...........3....",
        "..........3.3...",
        ".........3...1..",
        ".......1111...1.",
        ".....11111111..1",
        "...111111113111.",
        "..11111111133111",
        ".1111111111111..",
        "11111111112.2.2.",
        "1111111111......",
        "11111111112.2.2.",
        ".1111111111111..",
        "..111111111111..",
        "...11111111111..",
        ".....1111111....",
        "................"]
    hunter_b = [
        "............3...",
        "...........3.3..",
        "..........3...1.",
        ".......1111....1",
        ".....11111111..1",
        "...111111113111.",
        "..11111111133111",
        ".111111111112.2.",
        "1111111111......",
        "1111111111......",
        "1111111111......",
        ".111111111112.2.",
        "..111111111111..",
        "...11111111111..",
        ".....1111111....",
        "................"]
    glimmer_a = [
        "................",
        ".....222222.....",
        "...2233333322...",
        "..233333333332..",
        "..233311333332..",
        "..223333333322..",
        "...2222222222...",
        "...1.1.1..1.1...",
        "...1.1..1.1..1..",
        "..1..1..1..1.1..",
        "..1.1...1..1..1.",
        "...1.1..1.1...1.",
        "...1..1.1..1.1..",
        "....1.1..1.1....",
        ".....1....1.....",
        "................"]
    glimmer_b = [
        "................",
        "................",
        "......2222......",
        "....22333322....",
        "...2333333332...",
        "..233311333332..",
        ".22333333333322.",
        ".1.2222222222.1.",
        "..1.1..1..1.1...",
        "...1.1.1.1.1....",
        "...1..1..1..1...",
        "....1.1..1.1....",
        "....1..1.1..1...",
        ".....1.1..1.....",
        "......1....1....",
        "................"]
    bubbles = [
        "......22........",
        ".....2..2.......",
        ".....2.32.......",
        "......22....11..",
        "...........1.31.",
        "..11.......1..1.",
        ".1.31.......11..",
        ".1..1...........",
        "..11.....222....",
        "........2...2...",
        "........2..32...",
        "...11...2...2...",
        "..1.31...222....",
        "..1..1..........",
        "...11...........",
        "................"]
    return [
        ("DIVER_A", diver, diver_a), ("DIVER_B", diver, diver_b),
        ("HUNTER_A", hunter, hunter_a), ("HUNTER_B", hunter, hunter_b),
        ("GLIMMER_A", glimmer, glimmer_a), ("GLIMMER_B", glimmer, glimmer_b),
        ("BUBBLES", bubble, bubbles),
    ]


def main():
    width, _, old = read_png(f"{ART}/tiles.png")
    sheet_w, per_row = 128, 16
    drawn = tiles()
    count = 64 + len(drawn)
    sheet_h = (count + per_row - 1) // per_row * 8
    pixels = [C["BLACK"]] * (sheet_w * sheet_h)
    for t in range(FONT_TILES):  # the font as it stands
        x0, y0 = t % 16 * 8, t // 16 * 8
        for y in range(8):
            for x in range(8):
                colour = old[(y0 + y) * width + x0 + x]
                pixels[(y0 + y) * sheet_w + x0 + x] = C["BLACK"] if colour == FONT_BACKGROUND else colour
    names = ["-"] * 64
    for i, (name, colours, picture) in enumerate(drawn):
        key = {".": C[colours[0]], "1": C[colours[1]], "2": C[colours[2]], "3": C[colours[3]]}
        t = 64 + i
        x0, y0 = t % per_row * 8, t // per_row * 8
        for p, colour in enumerate(cell(picture, key, 8)):
            pixels[(y0 + p // 8) * sheet_w + x0 + p % 8] = colour
        names.append(name)
    write_png(f"{ART}/tiles.png", sheet_w, sheet_h, pixels)
    with open(f"{ART}/tile-names.txt", "w") as out:
        out.write("# The game's tiles, one a line in the order of tiles.png (16 to a row), for\n"
                  "# TILE_name in the program; '-' for a cell without a name. Tiles 0 to 55\n"
                  "# are the font (font.inc numbers them), 56 to 63 blank. Drawn by\n"
                  "# scripts/make-game-art.py.\n")
        out.write("".join(n + "\n" for n in names))

    drawn = sprites()
    sheet_h = (len(drawn) + 7) // 8 * 16
    pixels = [CLEAR] * (128 * sheet_h)
    for i, (name, colours, picture) in enumerate(drawn):
        key = {".": CLEAR, "1": C[colours[0]], "2": C[colours[1]], "3": C[colours[2]]}
        x0, y0 = i % 8 * 16, i // 8 * 16
        for p, colour in enumerate(cell(picture, key, 16)):
            pixels[(y0 + p // 16) * 128 + x0 + p % 16] = colour
    write_png(f"{ART}/sprites.png", 128, sheet_h, pixels)
    with open(f"{ART}/sprite-names.txt", "w") as out:
        out.write("# The game's sprites, one a line in the order of sprites.png (8 to a row),\n"
                  "# for SPRITE_name in the program. Drawn by scripts/make-game-art.py.\n")
        out.write("".join(name + "\n" for name, _, _ in drawn))


main()
