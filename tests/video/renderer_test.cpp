// The palette, the tile layer with its redraw map, the sprite layer and the
// frame-rate digits, checked against the independent models of
// reference_picture.h.
#include "video/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "test_board.h"
#include "reference_picture.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;  // what a surface holds where nothing was drawn

std::vector<uint8_t> blankSurface() { return std::vector<uint8_t>(reference::kSurfaceBytes, kUntouched); }

// Random video memory, tile graphics and colour lookup, so every cell and every
// pixel of a tile is told apart. Colour codes carry random high bits.
void fillRandomPicture(Board& board, uint32_t seed) {
    // A fixed seed gives the same picture on every run. The order of the draws below is part of
    // that picture, so moving a loop changes it.
    std::mt19937 random(seed);
    for (int i = 0; i < 1024; ++i) {
        board.memory[0x4000 + i] = static_cast<uint8_t>(random());
        board.memory[0x4400 + i] = static_cast<uint8_t>(random());
    }
    // 256 tiles of 64 pixels. Values stay in 0..3 because a lookup index is set * 4 + value; a
    // larger one would run into the next colour set.
    for (int i = 0; i < 16384; ++i) board.tileGraphics[i] = static_cast<uint8_t>(random() % 4);
    for (int i = 0; i < 256; ++i) board.colorLookupRom[i] = static_cast<uint8_t>(random());
}

// At x 0 a sprite covers columns -16 to -1, all left of the picture. The reference model skips
// those pixels before it reads the image, so the null image is never followed there.
void clearSprites(Board& board) {
    for (SpriteEntry& sprite : board.sprites) sprite = SpriteEntry{0, 0, 0, nullptr};
}

// Renderer and test share one board: a test writes memory, marks or sprite records into it, then
// draws into a plain byte vector it can compare. Sprites start cleared so that only records a test
// sets can appear.
class RendererTest : public ::testing::Test {
protected:
    RendererTest() : renderer(nullptr, board.get()) { clearSprites(*board); }

    // Must stay declared before the renderer, which is built from board.get() and so needs a board
    // that is already made.
    TestBoard board;
    Renderer renderer;
};

// --- Palette ----------------------------------------------------------------

TEST_F(RendererTest, PaletteMatchesTheColourWeightsForEveryPromValue) {
    // The PROM holds 32 entries, so the 256 possible byte values are tried in eight lots: chunk 3
    // covers 96 to 127.
    for (int chunk = 0; chunk < 8; ++chunk) {
        for (int i = 0; i < 32; ++i) board->paletteRom[i] = static_cast<uint8_t>(chunk * 32 + i);
        platform::PALETTEENTRY entries[256];
        // A marker value, so that entries from 32 up can be seen to keep what the caller had
        // there.
        std::memset(entries, 0x5A, sizeof(entries));
        renderer.buildPalette(entries);
        for (int i = 0; i < 32; ++i) {
            const int p = chunk * 32 + i;
            auto bit = [p](int n) { return (p >> n) & 1; };
            // Three bits each for red and green, two for blue; all three weights add up to 255.
            // Byte 197 has bits 0, 2, 6 and 7 set: red 33 + 151 = 184, green 0, blue 71 + 151 =
            // 222.
            EXPECT_EQ(entries[i].peRed, 33 * bit(0) + 71 * bit(1) + 151 * bit(2)) << p;
            EXPECT_EQ(entries[i].peGreen, 33 * bit(3) + 71 * bit(4) + 151 * bit(5)) << p;
            EXPECT_EQ(entries[i].peBlue, 71 * bit(6) + 151 * bit(7)) << p;
            EXPECT_EQ(entries[i].peFlags, platform::PC_NOCOLLAPSE) << p;
        }
        for (int i = 32; i < 256; ++i) ASSERT_EQ(entries[i].peRed, 0x5A) << "entry " << i << " was touched";
    }
}

// --- Tile layer -------------------------------------------------------------

// Draws one marked cell at a time on a blank surface and finds where it landed.
TEST_F(RendererTest, EveryCellLandsWhereTheScreenShowsIt) {
    // With every lookup entry equal, a drawn pixel is 0x11 whatever the tile code and colour set,
    // so it can't be mistaken for an untouched one.
    std::memset(board->colorLookupRom, 0x11, 256);
    // The inverse of cellAt. The screen has 28 * 36 = 1008 places for 1024 cells, so 16 cells keep
    // the -1 pair and count as having no place.
    std::vector<std::pair<int, int>> placeOf(1024, {-1, -1});
    for (int ty = 0; ty < 36; ++ty)
        for (int tx = 0; tx < 28; ++tx) placeOf[reference::cellAt(tx, ty)] = {tx * 8, ty * 8};

    for (int cell = 0; cell < 1024; ++cell) {
        std::memset(board->dirtyMemory, 0, 1024);
        board->dirtyMemory[cell] = 1;
        std::vector<uint8_t> surface = blankSurface();
        renderer.drawTiles(surface.data());
        int drawn = 0, left = 9999, top = 9999;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (surface[y * 640 + x] != kUntouched) {
                    ++drawn;
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        // A cell without a place must draw nothing and keep its mark. A cell with one must fill 64
        // pixels from its own corner, and its mark must be cleared or it would be redrawn on each
        // pass.
        if (placeOf[cell].first < 0) {
            EXPECT_EQ(drawn, 0) << "cell " << cell << " has no place";
            EXPECT_EQ(board->dirtyMemory[cell], 1) << "cell " << cell << " lost its mark";
        } else {
            EXPECT_EQ(drawn, 64) << "cell " << cell;
            EXPECT_EQ(std::make_pair(left, top), placeOf[cell]) << "cell " << cell;
            EXPECT_EQ(board->dirtyMemory[cell], 0) << "cell " << cell;
        }
    }
}

// Fixed numbers that don't go through cellAt. Cell 64 is row 2, column 0: tile column 29 - 2 = 27
// and tile row 2, so (216, 16). Cell 62 is row 1, column 30: in the bottom band at tile column 30
// - 30 = 0, tile row 35, so (0, 280).
TEST_F(RendererTest, WorkedExamplesOfThePlacement) {
    struct Case {
        int cell, x, y;
    };
    std::memset(board->colorLookupRom, 0x11, 256);
    for (Case c : {Case{64, 216, 16}, Case{959, 0, 264}, Case{963, 216, 0}, Case{990, 0, 0}, Case{3, 216, 272},
                   Case{62, 0, 280}}) {
        std::memset(board->dirtyMemory, 0, 1024);
        board->dirtyMemory[c.cell] = 1;
        std::vector<uint8_t> surface = blankSurface();
        renderer.drawTiles(surface.data());
        EXPECT_EQ(surface[c.y * 640 + c.x], 0x11) << c.cell;
        // Opposite corners of the 8 x 8 tile are drawn, and the next pixel on the diagonal is not,
        // which bounds its size.
        EXPECT_EQ(surface[(c.y + 7) * 640 + c.x + 7], 0x11) << c.cell;
        EXPECT_NE(surface[(c.y + 8) * 640 + c.x + 8], 0x11) << c.cell;
    }
}

TEST_F(RendererTest, FirstFrameDrawsTheWholePlayfieldAndKeepsTheSixteenMarks) {
    fillRandomPicture(*board, 1);
    std::memset(board->dirtyMemory, 1, 1024);
    std::vector<uint8_t> surface = blankSurface();
    renderer.drawTiles(surface.data());

    std::vector<uint8_t> expected = blankSurface();
    reference::paintTiles(*board, expected);
    ASSERT_EQ(surface, expected);  // covers cell order, tile pixels, colour code masking, x 224.. and y 288.. untouched

    std::set<int> stillMarked;
    for (int cell = 0; cell < 1024; ++cell)
        if (board->dirtyMemory[cell] != 0) stillMarked.insert(cell);
    // These are columns 0, 1, 2 and 31 of the band rows 0, 1, 30 and 31, the cells for which the
    // screen has no place.
    EXPECT_EQ(stillMarked, (std::set<int>{0, 1, 2, 31, 32, 33, 34, 63, 960, 961, 962, 991, 992, 993, 994, 1023}));
}

TEST_F(RendererTest, OnlyMarkedCellsAreRedrawnWithTheirCurrentCodes) {
    fillRandomPicture(*board, 2);
    std::vector<uint8_t> surface = blankSurface();
    renderer.drawTiles(surface.data());
    // Kept as the baseline: what follows is judged by how the surface differs from it.
    const std::vector<uint8_t> first = surface;

    // Unmarked changes are not drawn.
    board->memory[0x4000 + 100] ^= 0xFF;
    renderer.drawTiles(surface.data());
    EXPECT_EQ(surface, first);

    // A new colour code alone, marked: redrawn with its tile in the new colours
    // (0x25 selects colour set 5). Lookup entries 0 are drawn, not see-through.
    board->memory[0x4000 + 100] ^= 0xFF;
    // The second XOR with 0xFF has put the old tile code back, so the colour code is the only
    // change to the cell.
    board->memory[0x4400 + 100] = 0x25;
    // Changing set 5 would also recolour other cells that use it, but they are not marked and must
    // keep their old pixels. That is why only one square is taken from the repainted picture
    // below.
    for (int v = 0; v < 4; ++v) board->colorLookupRom[5 * 4 + v] = static_cast<uint8_t>(v == 0 ? 0 : 0x60 + v);
    board->dirtyMemory[100] = 1;
    renderer.drawTiles(surface.data());
    std::vector<uint8_t> repainted = blankSurface();
    reference::paintTiles(*board, repainted);
    // Cell 100 is row 3, column 4: tile column 29 - 3 = 26 and tile row 4 + 2 = 6, times 8.
    std::vector<uint8_t> expected = first;  // only cell 100, at (208, 48), changes
    for (int y = 48; y < 56; ++y)
        for (int x = 208; x < 216; ++x) expected[y * 640 + x] = repainted[y * 640 + x];
    EXPECT_EQ(surface, expected);
    // Guards against a random picture in which the change would have been invisible and the check
    // above would prove nothing.
    EXPECT_NE(surface, first);
}

// --- Sprite layer -----------------------------------------------------------

class SpriteTest : public RendererTest {
protected:
    // About a third of the lookup entries are 0, which a sprite leaves see-through. The others
    // hold their own index, so a wrong pixel tells which entry it came from. Marks start at 0 so
    // that those found later come from drawing sprites.
    SpriteTest() {
        std::mt19937 random(7);
        for (int i = 0; i < 16384; ++i) board->spriteGraphics[i] = static_cast<uint8_t>(random() % 4);
        for (int i = 0; i < 256; ++i) board->colorLookupRom[i] = static_cast<uint8_t>(random() % 3 == 0 ? 0 : i);
        std::memset(board->dirtyMemory, 0, 1024);
    }

    // A sprite that covers its whole square in one colour.
    const uint8_t* solidImage(uint8_t colourSet, uint8_t colour) {
        // All four pixel values map to the same colour, so it doesn't matter what the first image
        // holds. The colour must not be 0, or nothing would be drawn. The colour set stays changed
        // for the rest of the test.
        for (int v = 0; v < 4; ++v) board->colorLookupRom[colourSet * 4 + v] = colour;
        return board->spriteGraphics;
    }
};

// A sprite covers columns x - 16 to x - 1 and rows y + 16 to y + 31, cut at 224 and 272. The
// values sit on both sides of each limit: x 239 leaves one column, 240 none; y 240 is the last
// with all 16 rows, 255 leaves one.
TEST_F(SpriteTest, PixelsAreClippedAtEveryEdgeAndEntryZeroIsTransparent) {
    const int xs[] = {0, 1, 8, 15, 16, 17, 100, 208, 223, 224, 238, 239, 240, 255};
    const int ys[] = {0, 1, 100, 239, 240, 241, 254, 255};
    for (int x : xs) {
        for (int y : ys) {
            board->sprites[3] = SpriteEntry{x, y, 9, board->spriteGraphics + 256 * 5};
            std::vector<uint8_t> surface = blankSurface();
            renderer.drawSprites(surface.data());
            std::vector<uint8_t> expected = blankSurface();
            reference::paintSprite(*board, board->sprites[3], expected);
            ASSERT_EQ(surface, expected) << "x " << x << " y " << y;
        }
    }
}

TEST_F(SpriteTest, ListedPositionsDrawTheExpectedRowsAndColumns) {
    struct Case {
        int x, y;
        int firstX, lastX, firstY, lastY;  // drawn area, or firstX -1 for nothing
    };
    // A solid image makes the drawn area a full rectangle, so its edges can be given as numbers.
    // For x 239, y 100 the columns are 223 to 238, of which only 223 is on the picture, and the
    // rows are 116 to 131.
    const uint8_t* image = solidImage(2, 0x42);
    for (Case c : {Case{16, 0, 0, 15, 16, 31}, Case{0, 100, -1, 0, 0, 0}, Case{239, 100, 223, 223, 116, 131},
                   Case{240, 100, -1, 0, 0, 0}, Case{100, 240, 84, 99, 256, 271}, Case{100, 241, 84, 99, 257, 271},
                   Case{100, 255, 84, 99, 271, 271}}) {
        board->sprites[0] = SpriteEntry{c.x, c.y, 2, image};
        std::vector<uint8_t> surface = blankSurface();
        renderer.drawSprites(surface.data());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inside = c.firstX >= 0 && x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                ASSERT_EQ(surface[y * 640 + x], inside ? 0x42 : kUntouched) << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
}

// Over every position: each cell the sprite draws into is marked for the next
// tile pass, except where no marks are set at all (x 1..8 with y 240..255).
TEST_F(SpriteTest, MarksCoverEveryCellTheSpriteDrawsInto) {
    const uint8_t* image = solidImage(2, 0x42);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            // Cleared for each of the 65536 positions, or marks left by an earlier one would hide
            // a missing mark.
            std::memset(board->dirtyMemory, 0, 1024);
            board->sprites[0] = SpriteEntry{x, y, 2, image};
            std::vector<uint8_t> surface(reference::kSurfaceBytes);  // content does not matter here
            renderer.drawSprites(surface.data());
            int marks = 0;
            for (int cell = 0; cell < 1024; ++cell) marks += board->dirtyMemory[cell];
            // In this corner pixels are drawn without marks, so the coverage check below would
            // fail. At x 0 nothing is drawn, and nothing may be marked.
            const bool unmarkedCorner = x >= 1 && x <= 8 && y >= 240;
            if (unmarkedCorner || x == 0) {
                ASSERT_EQ(marks, 0) << x << "," << y;
                continue;
            }
            // Nine marks are a block of 3 x 3 cells: at x 20 columns 4 to 19 touch tile columns 0,
            // 1 and 2. Zero is let through here, but the pixel loop then fails unless the whole
            // sprite is off the picture.
            ASSERT_TRUE(marks == 9 || marks == 0) << x << "," << y;
            for (int j = 0; j < 16; ++j)
                for (int c = 0; c < 16; ++c) {
                    const int px = x - 16 + c, py = y + 16 + j;
                    if (px < 0 || px >= 224 || py >= 272) continue;
                    ASSERT_EQ(board->dirtyMemory[reference::cellAt(px / 8, py / 8)], 1)
                        << "sprite " << x << "," << y << " pixel " << px << "," << py;
                }
        }
    }
}

TEST_F(SpriteTest, CornerWithoutMarksStillDrawsAndAWholeSquareNeedsEntryZeroSet) {
    const uint8_t* image = solidImage(4, 0x33);  // entry 0 not 0: the whole square is drawn
    // Columns -8 to 7 and rows 266 to 281 are cut to 0 to 7 and 266 to 271. The three pixels
    // checked below are two opposite corners of that area and the first column outside it.
    board->sprites[0] = SpriteEntry{8, 250, 4, image};
    std::vector<uint8_t> surface = blankSurface();
    renderer.drawSprites(surface.data());
    for (int y = 0; y < 1024; ++y) ASSERT_EQ(board->dirtyMemory[y], 0);
    EXPECT_EQ(surface[266 * 640 + 0], 0x33);
    EXPECT_EQ(surface[271 * 640 + 7], 0x33);
    EXPECT_EQ(surface[271 * 640 + 8], kUntouched);
}

TEST_F(SpriteTest, LaterRecordsAreOnTopAndTransparentPixelsShowWhatIsUnder) {
    // Record 2: solid colour 0x21. Record 5 on top: only its left half opaque.
    for (int v = 0; v < 4; ++v) board->colorLookupRom[1 * 4 + v] = 0x21;
    board->colorLookupRom[3 * 4 + 0] = 0;
    board->colorLookupRom[3 * 4 + 1] = 0x77;
    // The top image is written over decoded graphics: value 1 in the left half, value 0 in the
    // right. Only entries 0 and 1 of colour set 3 are used, so the others need no value.
    uint8_t* top = board->spriteGraphicsFlipX + 256 * 9;
    for (int j = 0; j < 16; ++j)
        for (int c = 0; c < 16; ++c) top[j * 16 + c] = c < 8 ? 1 : 0;
    // Both records cover columns 104 to 119 and rows 116 to 131. The halves meet between columns
    // 111 and 112, which are checked together with the outer edges.
    board->sprites[2] = SpriteEntry{120, 100, 1, board->spriteGraphics};
    board->sprites[5] = SpriteEntry{120, 100, 3, top};
    std::vector<uint8_t> surface = blankSurface();
    renderer.drawSprites(surface.data());
    EXPECT_EQ(surface[116 * 640 + 104], 0x77);
    EXPECT_EQ(surface[131 * 640 + 111], 0x77);
    EXPECT_EQ(surface[116 * 640 + 112], 0x21);
    EXPECT_EQ(surface[131 * 640 + 119], 0x21);
    // The other way round the solid one hides the other.
    std::swap(board->sprites[2], board->sprites[5]);
    surface = blankSurface();
    renderer.drawSprites(surface.data());
    EXPECT_EQ(surface[116 * 640 + 104], 0x21);
}

TEST_F(RendererTest, FrameDrawsTilesThenSpritesAndAStillSpriteIsRepaintedEachFrame) {
    fillRandomPicture(*board, 3);
    std::mt19937 random(4);
    for (int i = 0; i < 16384; ++i) board->spriteGraphicsFlipY[i] = static_cast<uint8_t>(random() % 4);
    // Values in a braced list are worked out from left to right, so x, y and colour take the
    // random numbers in a fixed order.
    for (int k = 0; k < 8; ++k)
        board->sprites[k] = SpriteEntry{static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                        static_cast<int>(random() % 32), board->spriteGraphicsFlipY + 256 * k};
    std::vector<uint8_t> surface = blankSurface();
    std::vector<uint8_t> expected = blankSurface();
    reference::paintTiles(*board, expected);
    for (const SpriteEntry& sprite : board->sprites) reference::paintSprite(*board, sprite, expected);
    // The surface is not blanked between frames. The marks left by one frame's sprites make the
    // next tile pass restore the playfield under them before they are drawn again, so the picture
    // must not change.
    for (int frame = 0; frame < 3; ++frame) {
        renderer.drawFrame(surface.data());
        // Sprites in the unmarked corner leave their pixels; none were placed there here.
        ASSERT_EQ(surface, expected) << "frame " << frame;
    }
}

// --- Frame-rate digits ------------------------------------------------------

TEST_F(RendererTest, DigitsShowTheLastFourDecimalPlacesWithLeadingZeros) {
    fillRandomPicture(*board, 5);
    // Entry 4 is value 0 of colour set 1. A sprite would skip a 0, but a digit must write it over
    // what was there.
    board->colorLookupRom[4] = 0;  // digits have no transparency
    struct Case {
        int32_t value;
        const char* shown;
    };
    // Only the remainder by 10000 shows: 2147483647 gives 3647. Negative values show as zeros;
    // INT32_MIN is listed because its sign can't be turned within 32 bits.
    for (Case c : {Case{60, "0060"}, Case{0, "0000"}, Case{-5, "0000"}, Case{12345, "2345"}, Case{9999, "9999"},
                   Case{INT32_MIN, "0000"}, Case{INT32_MAX, "3647"}}) {
        std::vector<uint8_t> surface = blankSurface();
        renderer.drawFrameRate(surface.data(), c.value);
        std::vector<uint8_t> expected = blankSurface();
        reference::paintDigits(*board, c.shown, expected);
        ASSERT_EQ(surface, expected) << c.value;  // x 0..95 and 128..223 of the band untouched
    }
}

}  // namespace

namespace {

// From the sprite registers through the board's snapshot to the screen: the
// code byte's two low bits pick the orientation of the decoded image.
TEST(SpritePipeline, RegistersChooseTheOrientationDrawnOnScreen) {
    TestBoard board;
    Renderer renderer(nullptr, board.get());
    // Entry 0 of each set is see-through and the others differ within the set: set 7 holds 0,
    // 0x9D, 0x9E and 0x9F. A wrongly turned image therefore can't pass as the right one by colour.
    for (int i = 0; i < 256; ++i) board->colorLookupRom[i] = static_cast<uint8_t>(i % 4 == 0 ? 0 : 0x80 + i);
    const int sprite = 5, colourSet = 7, x = 120, y = 100;
    for (int flips = 0; flips < 4; ++flips) {
        for (int n = 0; n < 8; ++n) {  // slots 1..7 off screen
            // The position registers count down from 255, so 255 means x 0, where no column is
            // visible. Slot 0 is included and gets its real values just after.
            board->memory[0x4FF0 + 2 * n] = 0;
            board->memory[0x5060 + 2 * n] = 255;
        }
        // The sprite number sits above the two flip bits: sprite 5 with both flips is 5 * 4 + 3 =
        // 23. The colour byte 0xE7 carries high bits that must be ignored to give set 7.
        board->memory[0x4FF0] = static_cast<uint8_t>(sprite << 2 | flips);
        board->memory[0x4FF1] = static_cast<uint8_t>(0xE0 | colourSet);
        board->memory[0x5060] = static_cast<uint8_t>(255 - x);
        board->memory[0x5061] = static_cast<uint8_t>(255 - y);
        // Must come after the register writes and before drawing: the renderer draws from the
        // sprite records, which this call fills from the registers.
        board->snapshotSprites();
        std::vector<uint8_t> surface = blankSurface();
        renderer.drawSprites(surface.data());

        std::vector<uint8_t> expected = blankSurface();
        for (int j = 0; j < 16; ++j)
            for (int c = 0; c < 16; ++c) {
                // Reads the unflipped image backwards instead of using the flipped copies, so it
                // checks those too. With both flips the top-left pixel comes from row 15, column
                // 15.
                const int row = (flips & 1) ? 15 - j : j;     // rows in reverse order
                const int column = (flips & 2) ? 15 - c : c;  // each row reversed
                const uint8_t colour =
                    board->colorLookupRom[colourSet * 4 + board->spriteGraphics[sprite * 256 + row * 16 + column]];
                if (colour != 0) expected[(y + 16 + j) * 640 + x - 16 + c] = colour;
            }
        ASSERT_EQ(surface, expected) << "flips " << flips;
    }
}

}  // namespace
