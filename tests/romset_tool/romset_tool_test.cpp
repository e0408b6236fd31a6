// kelvoran-romset run as a user runs it: sources written here, the set it
// makes read back by the board's own loader and graphics decoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "png_fixture.h"
#include "romset_main.h"
#include "video/renderer.h"

namespace {

namespace fs = std::filesystem;

// Colours the board shows: red and green levels of 0x21, 0x47, 0x97 and their sums, blue of 0x47, 0x97.
constexpr uint32_t navy = 0x000047, sea = 0x004797, sand = 0xDEB847, white = 0xFFFFDE, red = 0xFF0000,
                   green = 0x00FF00, black = 0x000000, grey = 0x979797;

// Red steps through the eight levels fastest, then green, with blue fixed, so up to 64 colours are
// distinct. Number 0 is 0x000047, the same as navy; number 31 has red level 7 and green level 3,
// 0xFF6847.
std::vector<uint32_t> showableColours(int count) {  // distinct ones, for "too many" cases
    std::vector<uint32_t> colours;
    const uint32_t levels[] = {0x00, 0x21, 0x47, 0x68, 0x97, 0xB8, 0xDE, 0xFF};
    for (int i = 0; i < count; ++i) colours.push_back(levels[i % 8] << 16 | levels[i / 8 % 8] << 8 | 0x47);
    return colours;
}

struct ToolRun {
    int code;
    std::string out, err;
};

class RomsetTool : public ::testing::Test {
protected:
    // Each test works in a folder named after itself, emptied first, so files from an earlier run
    // cannot affect the result.
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("kelvoran_romset_" + std::string(::testing::UnitTest::GetInstance()
                                                                                      ->current_test_info()
                                                                                      ->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // its statement, so the file is complete when the path is returned.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }

    // The tool runs inside the test process, with its exit code and both output streams captured
    // for the checks.
    ToolRun run(std::vector<std::string> arguments) const {
        std::ostringstream out, err;
        const int code = romset_tool::runRomsetTool(arguments, out, err);
        return {code, out.str(), err.str()};
    }

    // A file that cannot be opened gives an empty vector, not an error.
    std::vector<uint8_t> bytes(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Keyed by bare file name, so comparing two of these maps checks the names and the contents of
    // a whole set at once.
    std::map<std::string, std::vector<uint8_t>> setFiles(const std::string& folder) const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = bytes(entry.path());
        return files;
    }

    fs::path dir;
};

// The palette byte's colour as the board's renderer shows it.
uint32_t shown(Board& board, int paletteIndex) {
    platform::PALETTEENTRY entries[256] = {};
    Renderer(nullptr, &board).buildPalette(entries);
    const auto& e = entries[paletteIndex];
    // Packed as 0xRRGGBB without alpha, to compare directly with the colour constants above.
    return uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
}

std::map<std::string, int> readSymbols(const std::string& text) {
    std::map<std::string, int> symbols;
    std::istringstream in(text);
    // Reads word by word and keeps each '#define NAME integer'. A define whose value is not an
    // integer puts the stream in a failed state and ends the loop, so symbols after it would not
    // be read.
    for (std::string word, name; in >> word;) {
        int value;
        if (word == "#define" && in >> name >> value) symbols[name] = value;
    }
    return symbols;
}

// Tiles: a background, a cell of three colours over it, one of four colours
// none of them the background, one sharing the first's set. Sprites: grey and
// transparent, in a grey-and-alpha PNG.
TEST_F(RomsetTool, DerivedColoursDecodeBackToTheSheetsPixels) {
    // Four cells in a row. Tile 2 is never drawn on and stays all background.
    Picture tiles(32, 8, opaque(navy));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Tile 0 in vertical bands: columns 0-1 navy, 2-4 sand, 5-7 white.
            tiles.at(x, y) = opaque(x < 2 ? navy : x < 5 ? sand : white);
            // Tile 1 in diagonal stripes of four colours without navy, which fills a colour set
            // and leaves no place for the background.
            tiles.at(8 + x, y) = opaque((x + y) % 4 == 0 ? red : (x + y) % 4 == 1 ? green : (x + y) % 4 == 2 ? grey : white);
            // Tile 3 uses only navy and white, both already among tile 0's colours.
            tiles.at(24 + x, y) = opaque(y < 4 ? white : navy);
        }
    writePng(path("tiles.png"), tiles, PngKind::palette);
    Picture sprites(32, 16, clear);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A disc around (8, 8), its left half in one grey and its right half in another, so
            // sprite 0 has two opaque colours besides transparent.
            if ((x - 8) * (x - 8) + (y - 8) * (y - 8) < 36) sprites.at(x, y) = opaque(x < 8 ? grey : 0xDEDEDE);
            if (y == x) sprites.at(16 + x, y) = opaque(0x474747);
        }
    // All the sprite colours have equal red, green and blue, so the grey kind loses nothing.
    writePng(path("sprites.png"), sprites, PngKind::greyAlpha);
    // Two records, the second past the first 4 KB file.
    write("game.ihx", ":03000000C300102A\n:021000003E0CA4\n:00000001FF\n");
    // The comment line takes no place in the count: beach is tile 0 and bright tile 1, as the
    // symbols below confirm.
    write("tiles.txt", "# the first two named\nbeach\nbright\n");
    // The dash holds sprite 1's place without naming it.
    write("sprites.txt", "ball\n-\n");

    const ToolRun r = run({"--out", path("set"), "--zip", path("set.zip"), "--program", path("game.ihx"), "--tiles",
                       path("tiles.png"), "--sprites", path("sprites.png"), "--tile-names", path("tiles.txt"),
                       "--sprite-names", path("sprites.txt"), "--symbols", path("art.h")});
    // Fatal, because everything below reads files this run has to have made.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::ifstream symbolFile(path("art.h"));
    const auto symbols = readSymbols({std::istreambuf_iterator<char>(symbolFile), std::istreambuf_iterator<char>()});
    EXPECT_EQ(symbols.at("TILE_beach"), 0);
    EXPECT_EQ(symbols.at("TILE_bright"), 1);
    EXPECT_EQ(symbols.at("SPRITE_ball"), 0);
    EXPECT_EQ(symbols.count("SPRITE_"), 0u);
    EXPECT_EQ(symbols.at("WAVE_noise"), 7);  // the default waveforms

    Board board(path("set").c_str());
    // The first record puts C3 00 10 at address 0, the second 3E 0C at 0x1000, so these reads
    // cover both ends of the records and the gap between them.
    EXPECT_EQ(board.memory[0x0000], 0xC3);
    EXPECT_EQ(board.memory[0x0002], 0x10);
    EXPECT_EQ(board.memory[0x0003], 0xFF);  // not in the program: unprogrammed
    EXPECT_EQ(board.memory[0x1001], 0x0C);
    EXPECT_EQ(shown(board, 0), navy);  // the tile sheet's first pixel is colour 0

    // Tile 0's and tile 3's pixels through one set; every tile against the sheet.
    const int setOf[4] = {symbols.at("SET_TILE_beach"), symbols.at("SET_TILE_bright"), -1, -1};
    for (int t = 0; t < 4; ++t) {
        // Decoded graphics take one byte per pixel, 64 to a tile, each a value from 0 to 3.
        const uint8_t* decoded = board.tileGraphics + 64 * t;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t expected = tiles.at(8 * t + x, y) & 0xFFFFFF;
                // Tiles 2 and 3 have no name and so no set symbol to look up; the counts of zero
                // values after this loop cover them instead.
                if (setOf[t] < 0) continue;
                // The path a pixel takes on the board: its value picks one of the four entries of
                // its set in the lookup ROM, that entry is a palette index, and the palette gives
                // the colour.
                ASSERT_EQ(shown(board, board.colorLookupRom[4 * setOf[t] + decoded[8 * y + x]]), expected)
                    << "tile " << t << " (" << x << ", " << y << ")";
            }
    }
    // An empty cell holds the background only: value 0 throughout.
    EXPECT_TRUE(std::all_of(board.tileGraphics + 128, board.tileGraphics + 192, [](uint8_t v) { return v == 0; }));
    // The lower half of tile 3 is background, 4 rows of 8 pixels, and white must have taken a
    // value other than 0.
    EXPECT_EQ(std::count(board.tileGraphics + 192, board.tileGraphics + 256, 0), 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t value = board.spriteGraphics[16 * y + x];
            const uint32_t pixel = sprites.at(x, y);
            // Value 0 has to mean transparent in a sprite. An opaque pixel given 0 would vanish,
            // so it is checked for a nonzero value before its colour is compared.
            if (pixel == clear) {
                ASSERT_EQ(value, 0) << x << ", " << y;
            } else {
                ASSERT_NE(value, 0) << x << ", " << y;
                ASSERT_EQ(shown(board, board.colorLookupRom[4 * symbols.at("SET_SPRITE_ball") + value]), pixel & 0xFFFFFF);
            }
        }

    // The zip holds the same nine files, as the board reads them.
    Board fromZip(path("set.zip").c_str());
    // Equal checksums, file by file, show that the zip and the folder carry the same contents.
    for (int f = 0; f < kRomFileCount; ++f) EXPECT_EQ(fromZip.romFiles[f].crc32, board.romFiles[f].crc32) << f;
    EXPECT_EQ(setFiles(path("set")).size(), 9u);
}

// With named colours a cell's values are its colours' places in the first set
// holding them all, the same colours naming different places in other sets.
TEST_F(RomsetTool, NamedColoursGiveTheFirstSetsPlaces) {
    // Colours and sets are numbered in the order written: water 0, foam 1, kelp 2; plain 0, surf
    // 1, weed 2. Levels 7 7 3 are the full sums, 0xFF, 0xFF and 0xDE, which is the constant white;
    // levels 0 0 1 are navy.
    write("colours.txt",
          "colour water 0 0 1   ; the background\n"
          "colour foam  7 7 3\n"
          "colour kelp  0 7 0\n"
          "set plain water water water water\n"
          "set surf  water kelp foam foam\n"
          "set weed  water foam kelp water\n");
    Picture tiles(16, 8, opaque(navy));
    tiles.at(1, 0) = opaque(white);   // tile 0: water and foam: first held by surf, foam at place 2
    tiles.at(9, 0) = opaque(0x00FF00);  // tile 1: kelp alone: surf again, place 1
    writePng(path("tiles.png"), tiles, PngKind::rgb);
    // Built by length, since a string literal would end at its first zero byte.
    write("game.bin", std::string(4, '\0'));
    // One waveform is 32 samples, one hex digit each: up from 0 to F and back down.
    write("waves.txt", "ramp 0123456789ABCDEFFEDCBA9876543210\n");
    write("tiles.txt", "foamy\nweedy\n");

    const ToolRun r = run({"--out", path("set"), "--program", path("game.bin"), "--tiles", path("tiles.png"),
                       "--colours", path("colours.txt"), "--waveforms", path("waves.txt"), "--tile-names",
                       path("tiles.txt"), "--symbols", path("art.inc")});
    ASSERT_EQ(r.code, 0) << r.err;
    Board board(path("set").c_str());
    // Weed holds water and foam as well, but with foam at place 1, so a 2 here shows that the
    // earlier set, surf, was chosen.
    EXPECT_EQ(board.tileGraphics[1], 2);
    // Tile 1 starts at byte 64. Kelp is at place 1 in surf and at place 2 in weed, so this too
    // tells the sets apart.
    EXPECT_EQ(board.tileGraphics[64 + 1], 1);
    EXPECT_EQ(board.tileGraphics[0], 0);
    // Colour 1 is foam because it is the second colour written, whichever pixel comes first on the
    // sheet.
    EXPECT_EQ(shown(board, 1), white);
    EXPECT_EQ(board.colorLookupRom[4 * 2 + 1], 1);  // weed's second place: foam
    EXPECT_EQ(board.colorLookupRom[4 * 3], 0);     // no fourth set
    const auto sound = setFiles(path("set")).at("82s126.1m");
    // The file has one sample per byte, 32 to a waveform: byte 15 is the top of the ramp and byte
    // 32 starts the second waveform.
    EXPECT_EQ(sound[15], 0xF);
    EXPECT_EQ(sound[32], 8);  // no second waveform: silence
    const auto inc = bytes(path("art.inc"));
    const std::string text(inc.begin(), inc.end());
    for (const char* line : {"TILE_foamy: equ 0\n", "TILE_weedy: equ 1\n", "COLOUR_kelp: equ 2\n", "SET_weed: equ 2\n",
                             "WAVE_ramp: equ 0\n"}) {
        // The newline in each expected line makes the number match in full, so 'equ 2' cannot be
        // satisfied by 'equ 21'.
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST_F(RomsetTool, RefusesWhatTheBoardCannotHoldWithOneLine) {
    // A program the tool accepts, used by each case that does not bring its own, so that only the
    // fault under test can cause the refusal.
    write("game.bin", "\x3E\x01");
    write("big.bin", std::string(16385, '\0'));
    // The second record's bytes 02 10 00 00 3E 0C add up to 0x5C, so its checksum should be 0x100
    // - 0x5C = 0xA4; the file says A5.
    write("bad-sum.ihx", ":03000000C300102A\n:021000003E0CA5\n:00000001FF\n");
    // The checksum is right here (0x8C + 0x74 = 0x100), which leaves the address, the first one
    // past 16 KB, as the only reason to refuse.
    write("outside.ihx", ":024000003E0C74\n:00000001FF\n");
    write("cut.ihx", ":03000000C300102A\n");
    write("notpng.png", "GIF89a");
    write("colours.txt", "colour water 0 0 1\ncolour foam 7 7 3\nset surf water foam foam foam\n");
    write("bad-level.txt", "colour water 0 0 4\n");
    write("names.txt", "a\nb\nc\n");
    write("twice.txt", "a\na\n");
    writePng(path("12x8.png"), Picture(12, 8, opaque(navy)));
    writePng(path("257.png"), Picture(8, 8 * 257, opaque(navy)));
    writePng(path("65.png"), Picture(16, 16 * 65, opaque(navy)), PngKind::palette);
    Picture five(16, 8, opaque(navy));
    const auto fiveColours = showableColours(5);
    // The first of the five colours equals navy, so the cell holds the background and four others.
    // The last of them, at x = 8 + 4 = 12, is the one too many.
    for (int i = 0; i < 5; ++i) five.at(8 + i, 1) = opaque(fiveColours[size_t(i)]);
    writePng(path("five.png"), five);
    // Each cell has black and one other colour, well within a cell's limit, so only the palette
    // can overflow. Black is the first colour and cell t adds number t + 2, so cell 31 brings the
    // 33rd, at x = 8 * 31 + 1 = 249.
    Picture many(8 * 33, 8, opaque(0));
    const auto colours = showableColours(33);
    for (int t = 0; t < 33; ++t) many.at(8 * t + 1, 0) = opaque(colours[size_t(t)]);
    writePng(path("33.png"), many);
    Picture off(8, 8, opaque(navy));
    off.at(3, 2) = opaque(0x123456);
    writePng(path("off.png"), off);
    Picture half(8, 8, opaque(navy));
    // Alpha 0x80 is the 128 in the expected message.
    half.at(5, 6) = 0x80FFFFDE;
    writePng(path("half.png"), half);
    Picture unset(16, 8, opaque(navy));
    unset.at(9, 0) = opaque(white);
    writePng(path("water-foam.png"), unset);
    // Added only after water-foam.png is saved: the two sheets differ in this one red pixel, which
    // is what turns an accepted sheet into a refused one.
    unset.at(10, 0) = opaque(red);
    writePng(path("red.png"), unset);
    writePng(path("one.png"), Picture(16, 8, opaque(navy)));

    const std::string bin = path("game.bin");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string line;  // the whole refusal, after the program's name
    } cases[] = {
        {"not whole tiles", {"--tiles", path("12x8.png")}, path("12x8.png") + ": 12 x 8 pixels, not a whole number of 8 x 8 tiles"},
        {"257 tiles", {"--tiles", path("257.png")}, path("257.png") + ": 8 x 2056 pixels make 257 tiles of 8 x 8; the board holds 256"},
        {"65 sprites", {"--sprites", path("65.png")}, path("65.png") + ": 16 x 1040 pixels make 65 sprites of 16 x 16; the board holds 64"},
        {"five colours in a cell", {"--tiles", path("five.png")},
         path("five.png") + ": tile 1 (8, 0): pixel (12, 1) brings a fifth colour (or a fourth besides the background); a cell's colour set holds 4"},
        {"33 colours", {"--tiles", path("33.png")},
         path("33.png") + ": pixel (249, 0): colour #FF6847 is a 33rd colour; the palette holds 32"},
        {"a colour the board cannot show", {"--tiles", path("off.png")},
         path("off.png") + ": pixel (3, 2): colour #123456 is not one the board can show (red, green, blue off its levels; red and green are sums of 0x21, 0x47, 0x97, blue of 0x47, 0x97)"},
        {"partly transparent", {"--tiles", path("half.png")},
         path("half.png") + ": pixel (5, 6): partly transparent (alpha 128); a pixel is either opaque or fully transparent"},
        {"not in the palette", {"--tiles", path("off.png"), "--colours", path("colours.txt")},
         path("off.png") + ": pixel (3, 2): colour #123456 is not one the board can show (red, green, blue off its levels; red and green are sums of 0x21, 0x47, 0x97, blue of 0x47, 0x97)"},
        {"a colour not named", {"--tiles", path("red.png"), "--colours", path("colours.txt")},
         path("red.png") + ": pixel (10, 0): colour #FF0000 is not in the palette of " + path("colours.txt")},
        {"a bad level", {"--colours", path("bad-level.txt")},
         path("bad-level.txt") + ": line 1: blue '4' is not a level from 0 to 3"},
        {"not a PNG", {"--tiles", path("notpng.png")}, path("notpng.png") + ": not a PNG image"},
        {"more names than tiles", {"--tiles", path("one.png"), "--tile-names", path("names.txt")},
         path("names.txt") + ": 3 names for a sheet of 2 tiles"},
        {"a name twice", {"--tiles", path("one.png"), "--tile-names", path("twice.txt")},
         path("twice.txt") + ": line 2: a second tile named 'a'"},
        {"a program over 16 KB", {"--program", path("big.bin")}, path("big.bin") + ": 16385 bytes; the program ROM holds 16384"},
        {"a bad checksum", {"--program", path("bad-sum.ihx")},
         path("bad-sum.ihx") + ": line 2: checksum 0xA5, the record's bytes give 0xA4"},
        {"bytes past 16 KB", {"--program", path("outside.ihx")},
         path("outside.ihx") + ": line 1: bytes at 0x4000-0x4001, outside the program ROM (0x0000-0x3FFF)"},
        {"a cut HEX file", {"--program", path("cut.ihx")},
         path("cut.ihx") + ": no end-of-file record (':00000001FF'): the file is cut short"},
        {"a missing file", {"--sprites", path("nothing.png")}, path("nothing.png") + ": cannot open: No such file or directory"},
        {"a folder for a file", {"--tiles", dir.string()}, dir.string() + ": not a regular file"},
        {"an output folder that is a file", {"--out", bin}, bin + ": not a folder; the set goes in a folder"},
        {"an output folder of other files", {"--out", dir.string()},
         dir.string() + ": holds '", /* checked as a prefix below */},
        {"--out without --program", {"--program", ""}, "option '--program' needs a value"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // Fills in the output folder and the program unless the case sets them itself, so a case
        // lists only what it is about.
        for (const std::pair<std::string, std::string> usual : {std::pair{"--out", path("out")}, {"--program", bin}}) {
            if (std::find(arguments.begin(), arguments.end(), usual.first) == arguments.end()) {
                arguments.push_back(usual.first);
                arguments.push_back(usual.second);
            }
        }
        const ToolRun r = run(arguments);
        // Code 2 is for refused input or options; an output that cannot be written gives 1, as the
        // next test checks.
        EXPECT_EQ(r.code, 2) << c.name;
        // A match at position 0 means 'starts with', so a case may give only the beginning of its
        // line, as the one for a folder of other files does.
        EXPECT_EQ(r.err.rfind("kelvoran-romset: " + c.line, 0), 0u) << c.name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        // The cases share this folder name, so a refused run that left it behind would fail this
        // check for itself and the cases after it. The run that succeeds therefore comes after the
        // loop.
        EXPECT_FALSE(fs::exists(path("out"))) << c.name;
    }
    // A cell whose colours no set holds, with the colours it has.
    const ToolRun r = run({"--out", path("out"), "--program", bin, "--tiles", path("water-foam.png"), "--colours",
                       path("colours.txt")});
    // Surf holds both water and foam, so the sheet is accepted with the same colours file that
    // refused red.png.
    EXPECT_EQ(r.code, 0) << r.err;
    // Red is now in the palette, so the refusal moves on to the sets: surf lacks red and fire
    // lacks foam, while tile 1 of red.png needs water, foam and red together.
    write("colours.txt", "colour water 0 0 1\ncolour foam 7 7 3\ncolour red 7 0 0\nset surf water foam foam foam\nset fire water red red red\n");
    const ToolRun refused = run({"--out", path("out"), "--program", bin, "--tiles", path("red.png"), "--colours",
                             path("colours.txt")});
    EXPECT_EQ(refused.code, 2);
    // Compared whole, final newline included. The colours are listed with the background first,
    // then foam and red as the pixels bring them.
    EXPECT_EQ(refused.err, "kelvoran-romset: " + path("red.png") + ": tile 1 (8, 0): no colour set of " +
                               path("colours.txt") + " holds all of the cell's colours (#000047 #FFFFDE #FF0000)\n");
}

// An existing set is replaced only by a complete one: a refused source or an
// output that cannot be written leaves it as it was, and nothing beside it.
TEST_F(RomsetTool, AnExistingSetStaysWholeUntilTheNewOneIsComplete) {
    // The two programs differ in their first byte, so the first byte of the set's program file
    // tells which run made it.
    write("one.bin", "\x01");
    write("two.bin", "\x02");
    Picture tiles(8, 8, opaque(navy));
    writePng(path("tiles.png"), tiles);
    // Changed after the good sheet is written, so bad.png differs from it only in one colour the
    // board cannot show.
    tiles.at(0, 0) = opaque(0x123456);
    writePng(path("bad.png"), tiles);
    ASSERT_EQ(run({"--out", path("set"), "--program", path("one.bin")}).code, 0);
    const auto first = setFiles(path("set"));
    ASSERT_EQ(first.size(), 9u);
    ASSERT_EQ(first.at("zentomax.6e")[0], 0x01);

    EXPECT_EQ(run({"--out", path("set"), "--program", path("two.bin"), "--tiles", path("bad.png")}).code, 2);
    EXPECT_EQ(setFiles(path("set")), first);
    // The sources are good and the set's own folder could be written; only the zip fails, its
    // parent folder being absent. The old set must survive that too, so the zip has to succeed
    // before the set is replaced.
    const ToolRun unwritable = run({"--out", path("set"), "--program", path("two.bin"), "--zip", path("no/such/set.zip")});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
    EXPECT_EQ(setFiles(path("set")), first);

    // What a run killed before its swap left: removed once its process is gone.
    fs::create_directory(path(".set.new-999999999"));
    // One good run has to do both: replace the old set and clear away the leftover folder.
    ASSERT_EQ(run({"--out", path("set"), "--program", path("two.bin"), "--tiles", path("tiles.png")}).code, 0);
    EXPECT_EQ(setFiles(path("set")).at("zentomax.6e")[0], 0x02);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    // The full listing, so a leftover of the refused, failed or successful runs, or the folder
    // planted above, would show up as an extra name.
    EXPECT_EQ(left, (std::vector<std::string>{"bad.png", "one.bin", "set", "tiles.png", "two.bin"}));
}

}  // namespace
