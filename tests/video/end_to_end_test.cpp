// A ROM set of our own run by the whole Machine on the headless backend, the
// screen saved as a PNG and compared with a picture computed here from the ROM
// bytes alone: our own tile and sprite decoding, palette weights and the
// screen layout of the cells.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <vector>

#include "board/rom_set_fixture.h"
#include "screenshot/png_screenshot.h"
#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/soft/soft_direct_draw.h"
#include "png_reader.h"
#include "reference_picture.h"

namespace {

// Fills video memory with tile code = colour code = low byte of the address,
// puts sprite 3, mirrored left to right, in colour set 9 at x 100, y 120, and
// stops in a loop.
const std::vector<uint8_t> kPictureProgram = {
    0x31, 0x00, 0x4C,        // 0000  LD SP,4C00
    0x21, 0x00, 0x40,        // 0003  LD HL,4000
    0x01, 0x00, 0x08,        // 0006  LD BC,0800
    0x75,                    // 0009  LD (HL),L
    0x23,                    // 000A  INC HL
    0x0B,                    // 000B  DEC BC
    0x78,                    // 000C  LD A,B
    0xB1,                    // 000D  OR C
    0x20, 0xF9,              // 000E  JR NZ,0009
    0x3E, 0x0E,              // 0010  LD A,0E      sprite 3, each row reversed
    0x32, 0xF0, 0x4F,        // 0012  LD (4FF0),A
    0x3E, 0x29,              // 0015  LD A,29      colour set 9
    0x32, 0xF1, 0x4F,        // 0017  LD (4FF1),A
    0x3E, 0x9B,              // 001A  LD A,9B      x = 255 - 0x9B = 100
    0x32, 0x60, 0x50,        // 001C  LD (5060),A
    0x3E, 0x87,              // 001F  LD A,87      y = 255 - 0x87 = 120
    0x32, 0x61, 0x50,        // 0021  LD (5061),A
    0x18, 0xFE,              // 0024  JR 0024
};

int bitPair(uint8_t byte, int row) { return 2 * ((byte >> (7 - row % 4)) & 1) + ((byte >> (3 - row % 4)) & 1); }

int tilePixel(const std::vector<uint8_t>& rom, int tile, int r, int c) {
    return bitPair(rom[16 * tile + (r < 4 ? 15 - c : 7 - c)], r);
}

int spritePixel(const std::vector<uint8_t>& rom, int sprite, int r, int c) {
    const int group[4] = {8, 16, 24, 0};
    const int g = group[r / 4];
    return bitPair(rom[64 * sprite + (c >= 8 ? g + 15 - c : g + 39 - c)], r);
}

std::array<uint8_t, 3> colourOf(const std::vector<uint8_t>& paletteProm, int index) {
    if (index >= 32) return {0, 0, 0};
    const int p = paletteProm[index];
    auto bit = [p](int n) { return (p >> n) & 1; };
    return {static_cast<uint8_t>(33 * bit(0) + 71 * bit(1) + 151 * bit(2)),
            static_cast<uint8_t>(33 * bit(3) + 71 * bit(4) + 151 * bit(5)),
            static_cast<uint8_t>(71 * bit(6) + 151 * bit(7))};
}

// Writes the ROM set with the picture program.
void writePictureRomSet(RomSetFixture& roms) {
    std::vector<uint8_t> program(4096, 0);
    std::copy(kPictureProgram.begin(), kPictureProgram.end(), program.begin());
    roms.write("zentomax.6e", program);
}

// Checks a screenshot against the picture computed from the ROM bytes, with
// `digits` in the frame-rate readout.
void expectScreenshot(const RomSetFixture& roms, const std::string& path, const char* digits) {
    const std::vector<uint8_t> tiles = roms.contents("zentomax.5e");
    const std::vector<uint8_t> sprites = roms.contents("zentomax.5f");
    const std::vector<uint8_t> paletteProm = roms.contents("82s123.7f");
    const std::vector<uint8_t> lookup = roms.contents("82s126.4a");
    RgbImage image;
    ASSERT_TRUE(readRgbPng(path, &image)) << path;
    ASSERT_EQ(image.width, 224);
    ASSERT_EQ(image.height, 296);

    // Palette indices of the picture.
    std::vector<int> index(224 * 296, 0);  // the band outside the digits keeps the surface's first content
    for (int y = 0; y < 288; ++y)
        for (int x = 0; x < 224; ++x) {
            const int cell = reference::cellAt(x / 8, y / 8);
            const int code = cell & 0xFF, set = cell & 0x1F;
            index[y * 224 + x] = lookup[4 * set + tilePixel(tiles, code, y % 8, x % 8)];
        }
    for (int j = 0; j < 16; ++j)
        for (int c = 0; c < 16; ++c) {
            const int value = lookup[4 * 9 + spritePixel(sprites, 3, j, 15 - c)];
            if (value != 0) index[(120 + 16 + j) * 224 + (100 - 16 + c)] = value;
        }
    for (int place = 0; place < 4; ++place)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                index[(288 + r) * 224 + 96 + 8 * place + c] = lookup[4 + tilePixel(tiles, digits[place] - '0', r, c)];

    for (int y = 0; y < 296; ++y)
        for (int x = 0; x < 224; ++x) {
            const std::array<uint8_t, 3> expected = colourOf(paletteProm, index[y * 224 + x]);
            const uint8_t* got = image.at(x, y);
            ASSERT_EQ((std::array<uint8_t, 3>{got[0], got[1], got[2]}), expected) << "at " << x << "," << y;
        }
}

std::string temporaryPng(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

TEST(EndToEnd, OwnRomSetRunsToTheExpectedScreenshot) {
    RomSetFixture roms;
    writePictureRomSet(roms);
    platform::HeadlessPlatform platform;
    platform.counter().setAutoAdvance(1000);
    {
        Machine machine(platform, reinterpret_cast<platform::HWND>(1), roms.path());
        displayedFrameRate = 4321;  // no second passes in three frames: the readout keeps it
        for (int frame = 0; frame < 3; ++frame) machine.runFrame();
        ASSERT_EQ(displayedFrameRate, 4321);
    }
    // The screen keeps its last picture after the Machine has gone.
    EXPECT_FALSE(platform.screen().exclusiveMode());
    const std::string path = temporaryPng("kelvoran-end-to-end.png");
    std::string error;
    ASSERT_TRUE(writeScreenshotPng(path, platform.screen(), &error)) << error;
    expectScreenshot(roms, path, "4321");
    std::filesystem::remove(path);
}

#ifdef KELVORAN_HEADLESS
// The same through the headless runner's command line, as a user would take a
// screenshot; three frames are too few for the readout to show a rate.
TEST(EndToEnd, HeadlessRunnerScreenshotShowsTheExpectedPicture) {
    RomSetFixture roms;
    writePictureRomSet(roms);
    const std::string path = temporaryPng("kelvoran-end-to-end-runner.png");
    std::filesystem::remove(path);
    const std::string command = std::string("'") + KELVORAN_HEADLESS + "' --rom-dir '" + roms.path() +
                                "' --frames 3 --screenshot '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    expectScreenshot(roms, path, "0000");
    std::filesystem::remove(path);
}
#endif

}  // namespace
