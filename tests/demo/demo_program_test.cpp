// The demo board program on the board and the CPU core, frame by frame, with
// keys changed between frames as the window procedure does.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "board/cpu_driver.h"
#include "demo/demo_labels.h"
#include "font.h"

namespace {

class DemoProgram : public ::testing::Test {
protected:
    void SetUp() override {
        labels = readDemoLabels(KELVORAN_DEMO_LABELS);
        try {
            board = new Board(KELVORAN_DEMO_ROM_DIR);
        } catch (const char* message) {
            FAIL() << message;
        }
        driver = new CpuDriver(board);
    }
    void TearDown() override {
        delete driver;
        delete board;
    }

    void run(int frames) {
        for (int f = 0; f < frames; ++f) {
            driver->runSlice();
            board->snapshotRegisters();
        }
    }
    uint8_t& at(unsigned address) { return board->memory[address]; }
    uint8_t& var(const char* name) { return board->memory[labels.at(name)]; }
    unsigned word(const char* name) { return var(name) | unsigned(board->memory[labels.at(name) + 1]) << 8; }
    void press(unsigned input, uint8_t bit) { at(input) &= uint8_t(~(1u << bit)); }
    void release(unsigned input, uint8_t bit) { at(input) |= uint8_t(1u << bit); }

    // Tile code in the cell at (column, row) of the portrait screen.
    uint8_t tileAt(int column, int row) {
        int cell;
        if (row < 2) cell = 960 + 32 * row + 30 - column;
        else if (row >= 34) cell = 32 * (row - 34) + 30 - column;
        else cell = 32 * (29 - column) + row - 2;
        return board->memory[0x4000 + cell];
    }
    std::string textAt(int column, int row, int length) {
        std::string text;
        for (int i = 0; i < length; ++i) {
            const uint8_t tile = tileAt(column + i, row);
            text += tile < demofont::fontGlyphCount ? demofont::fontCharacters[tile] : '?';
        }
        return text;
    }

    std::map<std::string, unsigned> labels;
    Board* board = nullptr;
    CpuDriver* driver = nullptr;
};

TEST_F(DemoProgram, CountsFramesOnTheModeTwoInterruptAndPrintsThroughThePortraitLayout) {
    run(120);
    // Start-up spans a few slices, then every frame takes one interrupt.
    const unsigned counted = word("frame_count");
    EXPECT_GE(counted, 110u);
    EXPECT_LE(counted, 120u);
    run(60);
    EXPECT_EQ(word("frame_count"), counted + 60);
    EXPECT_EQ(var("bad_vector"), 0);

    EXPECT_EQ(textAt(10, 4, 8), "KELVORAN");                    // main area
    EXPECT_EQ(textAt(1, 0, 5), "FRAME");                        // top rows
    EXPECT_EQ(textAt(1, 1, 14), "IM 2 VECTOR OK");
    EXPECT_EQ(textAt(5, 34, 17), "PRESS ESC TO QUIT");          // bottom rows
    EXPECT_EQ(textAt(1, 35, 25), "MADE BY THE KELVORAN TEAM");
    // The decimal frame counter shows the frames its main loop has seen.
    const unsigned shown = std::stoul(textAt(7, 0, 6));
    EXPECT_GE(shown + 2, word("frame_count"));
    EXPECT_LE(shown, word("frame_count"));

    EXPECT_EQ(board->soundEnabled, 1);
    EXPECT_NE(board->voices.frequency[1], 0);  // the melody
}

TEST_F(DemoProgram, ArrowKeysMoveTheShipSpriteAndLightTheHeldLine) {
    run(60);
    const uint8_t x = at(0x5060), y = at(0x5061);
    EXPECT_EQ(board->sprites[7].x, 255 - x);  // slot 0, drawn last
    press(0x5000, 2);                          // right
    press(0x5000, 0);                          // up
    run(10);
    // Right: the screen x grows, so the first coordinate byte falls; up: the second grows.
    EXPECT_EQ(at(0x5060), x - 20);
    EXPECT_EQ(at(0x5061), y + 20);
    EXPECT_EQ(at(0x4400 + 32 * (29 - 10) + labels.at("KEYS_ROW") - 2), 4);  // '^' lit green
    EXPECT_EQ(at(0x4400 + 32 * (29 - 12) + labels.at("KEYS_ROW") - 2), 7);  // '~' dim
    release(0x5000, 2);
    release(0x5000, 0);
    press(0x5000, 1);  // left, held until the ship stops at its edge
    run(200);
    EXPECT_EQ(var("ship_x"), labels.at("SHIP_MIN_X"));
    EXPECT_EQ(at(0x5060), 239 - labels.at("SHIP_MIN_X"));
}

TEST_F(DemoProgram, KeysOneAndTwoPlayTonesOnVoiceZeroWhileHeld) {
    run(30);
    EXPECT_EQ(board->voices.frequency[0], 0);
    struct Step {
        unsigned input;
        uint8_t bit;
        int frequency, waveform;
    };
    const Step steps[] = {
        {0x5040, 5, 32 * 440 / 3, 1},  // key 1: A, square wave
        {0x5040, 6, 32 * 659 / 3, 2},  // key 2: E, saw wave
    };
    for (const Step& step : steps) {
        press(step.input, step.bit);
        run(2);
        EXPECT_EQ(board->voices.frequency[0], step.frequency);
        EXPECT_EQ(board->voices.waveform[0], step.waveform);
        EXPECT_NE(board->voices.volume[0], 0);
        release(step.input, step.bit);
        run(2);
        EXPECT_EQ(board->voices.frequency[0], 0);
    }
}

TEST_F(DemoProgram, KeyThreeRecoloursTheBallOncePerPress) {
    run(30);
    const uint8_t colour = at(0x4FF3);  // slot 1's colour byte
    press(0x5000, 5);
    run(5);
    EXPECT_EQ(at(0x4FF3), colour + 1);
    release(0x5000, 5);
    run(2);
    EXPECT_EQ(at(0x4FF3), colour + 1);
}

}  // namespace
