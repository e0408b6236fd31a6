// The C kit's template project, built with sdcc into a ROM set, run in the
// headless runner. What its calls must draw is worked out here from the set's
// own graphics and colour ROMs and the board's screen layout, not with the
// kit's code: the text at a column and row, a sprite at its position, the
// keys' edges, a voice's registers after a note.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>

#include "kit/kit_run.h"

namespace {

namespace fs = std::filesystem;
using namespace kit_test;

const fs::path project = KELVORAN_KIT_PROJECT;
const fs::path build = project / "build";
const fs::path romSet = build / "hello";

// The board's colours: pixel values through the colour lookup PROM to the
// palette PROM, whose bits weigh 0x21, 0x47, 0x97 (red, green) and 0x47, 0x97 (blue).
struct Colours {
    std::vector<uint8_t> palette = readBytes(romSet / "82s123.7f");
    std::vector<uint8_t> lookup = readBytes(romSet / "82s126.4a");
    uint8_t index(int set, int value) const { return lookup.at(4 * set + value); }
    std::array<uint8_t, 3> rgb(uint8_t index) const {
        const uint8_t p = palette.at(index);
        auto bit = [p](int n) { return (p >> n) & 1; };
        return {uint8_t(0x21 * bit(0) + 0x47 * bit(1) + 0x97 * bit(2)),
                uint8_t(0x21 * bit(3) + 0x47 * bit(4) + 0x97 * bit(5)), uint8_t(0x47 * bit(6) + 0x97 * bit(7))};
    }
};

// Two bits a pixel: the row picks the bit pair (7 and 3 for the first row of
// four, ...), the column the byte.
int packedPixel(uint8_t byte, int row) {
    const int r = row % 4;
    return 2 * ((byte >> (7 - r)) & 1) + ((byte >> (3 - r)) & 1);
}
int tilePixel(const std::vector<uint8_t>& rom, int tile, int row, int column) {
    const int byte = row < 4 ? 15 - column : 7 - column;
    return packedPixel(rom.at(16 * tile + byte), row);
}
int spritePixel(const std::vector<uint8_t>& rom, int sprite, int row, int column) {
    static const int group[4] = {8, 16, 24, 0};
    const int g = group[row / 4];
    const int byte = column >= 8 ? g + 15 - column : g + 39 - column;
    return packedPixel(rom.at(64 * sprite + byte), row);
}

class KitTemplate : public ::testing::Test {
protected:
    std::map<std::string, unsigned> art = readDefines(build / "art.h");
    std::map<std::string, unsigned> symbols = readMapSymbols(build / "hello.map");
    std::vector<uint8_t> tiles = readBytes(romSet / "zentomax.5e");
    std::vector<uint8_t> sprites = readBytes(romSet / "zentomax.5f");
    Colours colours;

    // The cell at column, row is the 8 x 8 pixels from (8 column, 8 row).
    void expectCell(const RgbImage& screen, int column, int row, int tile, int set) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const auto want = colours.rgb(colours.index(set, tilePixel(tiles, tile, y, x)));
                const uint8_t* got = screen.at(8 * column + x, 8 * row + y);
                ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                    << "column " << column << ", row " << row << ": tile " << tile << " pixel (" << x << ", " << y
                    << ")";
            }
        }
    }
    void expectText(const RgbImage& screen, int column, int row, const std::string& text, int set) {
        for (size_t i = 0; i < text.size(); ++i) expectCell(screen, column + int(i), row, text[i], set);
    }
    // Over a blank cell (colour 0 where the sprite is transparent).
    void expectSprite(const RgbImage& screen, int left, int top, int sprite, int set) {
        const auto background = colours.rgb(colours.index(art.at("SET_text"), 0));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const uint8_t index = colours.index(set, spritePixel(sprites, sprite, y, x));
                const auto want = index ? colours.rgb(index) : background;
                const uint8_t* got = screen.at(left + x, top + y);
                ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                    << "sprite " << sprite << " pixel (" << x << ", " << y << ") at " << left << ", " << top;
            }
        }
    }
    unsigned word(const Outputs& run, const std::string& name) {
        const unsigned address = symbols.at(name);
        return run.memory[address] | run.memory[address + 1] << 8;
    }
};

TEST_F(KitTemplate, BuildsTheSetAndTheDebuggersFiles) {
    for (const char* file : {"zentomax.6e", "zentomax.6f", "zentomax.6h", "zentomax.6j", "82s126.1m", "zentomax.5e",
                             "zentomax.5f", "82s123.7f", "82s126.4a"}) {
        EXPECT_TRUE(fs::is_regular_file(romSet / file)) << file;
    }
    for (const char* extension : {".zip", ".cdb", ".noi", ".ihx", ".labels"}) {
        EXPECT_TRUE(fs::is_regular_file(build / (std::string("hello") + extension))) << extension;
    }
    // The start-up code's vectors: reset at 0x0000, the frame interrupt at 0x0038.
    const auto program = readBytes(romSet / "zentomax.6e");
    ASSERT_EQ(program.size(), 4096u);
    EXPECT_EQ(program[0], 0xF3);     // di
    EXPECT_EQ(program[0x38], 0xC3);  // jp
}

TEST_F(KitTemplate, TextTilesAndSpritesLandWhereTheProgramPutThem) {
    const Outputs run = runSet(romSet, 4, "", "picture");
    const int text = art.at("SET_text");
    const int yellow = art.at("SET_yellow_text");
    // One line in each of the three layouts: the top rows, the main area, the bottom rows.
    expectText(run.screen, 0, 0, "HELLO FROM C", yellow);
    expectText(run.screen, 3, 10, "MOVE WITH THE STICK", text);
    expectText(run.screen, 4, 12, "BUTTON 1 PLAYS A", text);
    expectText(run.screen, 1, 35, "PRESSES", text);
    expectText(run.screen, 10, 35, "000", yellow);
    for (int column = 0; column < 28; ++column) expectCell(run.screen, column, 33, art.at("TILE_brick"), text);
    // The cells around the text were cleared to spaces.
    expectCell(run.screen, 2, 10, ' ', text);
    expectCell(run.screen, 27, 0, ' ', text);
    expectSprite(run.screen, 104, 200, art.at("SPRITE_ship"), art.at("SET_ship"));
}

// Keys: button 1 counts presses, not frames held, plays A (440 Hz) on voice 0
// and stops it when let go; the stick moves the ship a pixel a frame.
TEST_F(KitTemplate, KeysEdgesMoveTheShipAndPlayTheVoice) {
    const std::string keys =
        "10 down 1\n30 up 1\n"
        "40 down 1\n41 up 1\n"
        "50 down 1\n"
        "60 down right\n70 up right\n"
        "72 down up\n75 up up\n";
    const unsigned a4 = unsigned(std::lround(32 * 440.0 / 3));  // 32 samples a period at 3 f a second
    const struct {
        int frames;
        unsigned presses;
        unsigned frequency;
        int left, top;
    } cases[] = {
        {45, 2, 0, 104, 200},        // let go at 41: the voice is stopped
        {90, 3, a4, 114, 197},       // held from 50 on; right for 10 frames, up for 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        const Outputs run = runSet(romSet, c.frames, keys, "keys_" + std::to_string(c.frames));
        EXPECT_EQ(word(run, "presses"), c.presses);
        expectText(run.screen, 10, 35, "00" + std::to_string(c.presses), art.at("SET_yellow_text"));

        const uint8_t* voice = &run.memory[0x5045];
        EXPECT_EQ(run.memory[0x5001], 1) << "sound on";
        EXPECT_EQ(voice[0], art.at("WAVE_square"));
        EXPECT_EQ(run.memory[0x5055], 12) << "volume";
        unsigned frequency = 0;
        for (int n = 0; n < 5; ++n) frequency |= (run.memory[0x5050 + n] & 0x0F) << (4 * n);
        EXPECT_EQ(frequency, c.frequency);

        EXPECT_EQ(run.memory[0x5060], uint8_t(239 - c.left));
        EXPECT_EQ(run.memory[0x5061], uint8_t(271 - c.top));
        expectSprite(run.screen, c.left, c.top, art.at("SPRITE_ship"), art.at("SET_ship"));
    }
}

// The game loop waits for each frame and misses none: the frame count and
// the ball, moved a pixel a loop, go on together.
TEST_F(KitTemplate, TheGameLoopRunsOnceAFrame) {
    const Outputs early = runSet(romSet, 30, "", "loop_30");
    const Outputs late = runSet(romSet, 130, "", "loop_130");
    EXPECT_EQ(word(late, "kv_frame_count") - word(early, "kv_frame_count"), 100u);
    EXPECT_EQ(uint8_t(early.memory[0x5062] - late.memory[0x5062]), 100);
}

// The labels file names the C functions for the console debugger: a
// breakpoint on one by name stops there, once a frame.
TEST_F(KitTemplate, TheDebuggerStopsAtAFunctionByItsName) {
    const fs::path dir = fs::path(::testing::TempDir()) / "kelvoran_kit_debugger";
    fs::create_directories(dir);
    std::ofstream(dir / "commands.txt") << "break kv_wait_frame\ncontinue\nmemory kv_frame_count 1\ncontinue\nmemory kv_frame_count 1\n";
    const std::string command = std::string("\"") + KELVORAN_HEADLESS + "\" --rom-dir \"" + romSet.string() +
                                "\" --frames 10 --debug --labels \"" + (build / "hello.labels").string() + "\" <\"" +
                                (dir / "commands.txt").string() + "\" >\"" + (dir / "console.txt").string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir / "console.txt");
    const std::string console((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(console.find("stopped at 0x0000 <kv_reset>"), std::string::npos) << console;
    const unsigned wait = symbols.at("kv_wait_frame");
    char stop[64];
    std::snprintf(stop, sizeof stop, "stopped at 0x%04X <kv_wait_frame>: breakpoint 1", wait);
    const size_t first = console.find(stop);
    ASSERT_NE(first, std::string::npos) << console;
    EXPECT_NE(console.find(stop, first + 1), std::string::npos) << console;
    // Between the two stops one frame interrupt came.
    char count[16];
    std::snprintf(count, sizeof count, "%04X: ", symbols.at("kv_frame_count"));
    const size_t before = console.find(count, first);
    ASSERT_NE(before, std::string::npos) << console;
    const size_t after = console.find(count, before + 1);
    ASSERT_NE(after, std::string::npos) << console;
    const unsigned frameBefore = std::stoul(console.substr(before + 6, 2), nullptr, 16);
    const unsigned frameAfter = std::stoul(console.substr(after + 6, 2), nullptr, 16);
    EXPECT_EQ(frameAfter, frameBefore + 1) << console;
}

}  // namespace
