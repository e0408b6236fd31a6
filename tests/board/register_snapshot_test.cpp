/*
 * Checks how the board turns raw bytes in its memory into sprite entries, a sound switch and voice
 * settings. Each test writes the bytes straight into memory, without a CPU, then calls a snapshot
 * method and reads the board's fields. The fields change only through that call, so it has to come
 * after the writes. Most expected values are written out as numbers, so the tests don't repeat the
 * conversion they check.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/rom_set_fixture.h"

namespace {

class RegisterSnapshot : public ::testing::Test {
protected:
    RomSetFixture roms;
    Board board{roms.path()};
    // Members are initialised in order of declaration, so this has to stay below the board it
    // points into, and the board below the ROM set it loads.
    uint8_t* memory = board.memory;

    // A slot's bytes lie in two tables: slot 7 has its code and colour at 0x4FFE and 0x4FFF and
    // its coordinates at 0x506E and 0x506F.
    void setSlot(int slot, uint8_t code, uint8_t colour, uint8_t first, uint8_t second) {
        memory[0x4FF0 + 2 * slot] = code;
        memory[0x4FF1 + 2 * slot] = colour;
        memory[0x5060 + 2 * slot] = first;
        memory[0x5061 + 2 * slot] = second;
    }
};

TEST_F(RegisterSnapshot, SpriteConversions) {
    struct Case {
        uint8_t code, colour, first, second;
        int x, y, color;
        int buffer;  // 0 plain, 1 flip X, 2 flip Y, 3 both
        int number;
    };
    // The code's upper six bits are the sprite number, bit 1 flips X and bit 0 flips Y: 0x06 is
    // number 1 flipped in X. Only the low five colour bits count, so 0xE5 gives 5. Coordinates are
    // taken from 255, so 16 and 200 become 239 and 55.
    const Case cases[] = {
        {0x00, 0x00, 0, 255, 255, 0, 0, 0, 0},    {0xFD, 0xE5, 255, 0, 0, 255, 5, 2, 63},
        {0x06, 0x1F, 16, 200, 239, 55, 31, 1, 1}, {0x07, 0x20, 1, 254, 254, 1, 0, 3, 1},
        {0xFC, 0xFF, 128, 127, 127, 128, 31, 0, 63}, {0x01, 0x3A, 77, 33, 178, 222, 26, 2, 0},
    };
    for (const Case& c : cases) {
        // With all eight slots alike, the checks don't depend on the order of the entries.
        for (int slot = 0; slot < 8; ++slot) setSlot(slot, c.code, c.colour, c.first, c.second);
        board.snapshotSprites();
        const uint8_t* buffers[4] = {board.spriteGraphics, board.spriteGraphicsFlipX, board.spriteGraphicsFlipY,
                                     board.spriteGraphicsFlipXY};
        for (const SpriteEntry& sprite : board.sprites) {
            EXPECT_EQ(sprite.x, c.x) << "code " << int(c.code);
            EXPECT_EQ(sprite.y, c.y) << "code " << int(c.code);
            EXPECT_EQ(sprite.color, c.color) << "code " << int(c.code);
            EXPECT_EQ(sprite.image, buffers[c.buffer] + 256 * c.number) << "code " << int(c.code);
        }
    }
}

// Entry k holds slot 7 - k, so slot 0 is drawn last.
TEST_F(RegisterSnapshot, EntriesHoldTheSlotsInReverseOrder) {
    // Each slot gets its own values, and the shift leaves the flip bits 0: slot 7 has code 17 << 2
    // = 68, which is plain sprite 17.
    for (int slot = 0; slot < 8; ++slot)
        setSlot(slot, static_cast<uint8_t>((slot + 10) << 2), static_cast<uint8_t>(slot), static_cast<uint8_t>(slot),
                static_cast<uint8_t>(100 + slot));
    board.snapshotRegisters();
    for (int k = 0; k < 8; ++k) {
        const int slot = 7 - k;
        EXPECT_EQ(board.sprites[k].x, 255 - slot);
        EXPECT_EQ(board.sprites[k].y, 155 - slot);
        EXPECT_EQ(board.sprites[k].color, slot);
        EXPECT_EQ(board.sprites[k].image, board.spriteGraphics + 256 * (slot + 10));
    }
}

TEST_F(RegisterSnapshot, SoundEnableIsAnyNonzeroByte) {
    // 0x80 has bit 0 clear, so a test of that bit alone would fail here.
    const struct {
        uint8_t byte;
        uint8_t enabled;
    } cases[] = {{0x00, 0}, {0x01, 1}, {0x80, 1}, {0xFF, 1}};
    for (const auto& c : cases) {
        memory[0x5001] = c.byte;
        board.snapshotVoices();
        EXPECT_EQ(board.soundEnabled, c.enabled) << int(c.byte);
    }
}

TEST_F(RegisterSnapshot, VoiceRegisters) {
    // Voice 1: 0x01..0x04 at 0x5056-0x5059 -> 0x43210 (no lowest nibble).
    memory[0x5056] = 0x01;
    memory[0x5057] = 0x02;
    memory[0x5058] = 0x03;
    memory[0x5059] = 0x04;
    // Voice 0: only the lowest nibble.
    memory[0x5050] = 0x0F;
    // Voice 2: high nibbles of each byte are ignored.
    memory[0x505B] = 0xF5;
    memory[0x505C] = 0xA6;
    memory[0x505D] = 0x37;
    memory[0x505E] = 0x88;
    memory[0x505F] = 0xF3;  // volume 3
    // Only the low three bits select the waveform: 0x0D gives 5, and 0x08 below gives 0.
    memory[0x504F] = 0x0D;  // waveform 5
    memory[0x5045] = 0xFF;  // waveform 7
    memory[0x5055] = 0x10;  // volume 0
    memory[0x504A] = 0x08;  // waveform 0
    memory[0x505A] = 0x0F;  // volume 15
    board.snapshotRegisters();

    EXPECT_EQ(board.voices.frequency[0], 0x0000F);
    EXPECT_EQ(board.voices.frequency[1], 0x43210);
    EXPECT_EQ(board.voices.frequency[2], 0x87650);
    EXPECT_EQ(board.voices.volume[0], 0);
    EXPECT_EQ(board.voices.volume[1], 15);
    EXPECT_EQ(board.voices.volume[2], 3);
    EXPECT_EQ(board.voices.waveform[0], 7);
    EXPECT_EQ(board.voices.waveform[1], 0);
    EXPECT_EQ(board.voices.waveform[2], 5);
}

TEST_F(RegisterSnapshot, FullFrequencyOfEachVoice) {
    // Voice 0 has five frequency nibbles and the others four, which is why their lowest digit
    // stays 0. The range also overwrites two volume bytes, which this test doesn't look at.
    for (int a = 0x5050; a <= 0x505E; ++a) memory[a] = 0xFF;
    board.snapshotVoices();
    EXPECT_EQ(board.voices.frequency[0], 0xFFFFF);
    EXPECT_EQ(board.voices.frequency[1], 0xFFFF0);
    EXPECT_EQ(board.voices.frequency[2], 0xFFFF0);

    // Each voice's nibbles, one at a time, land in their own place.
    const int lowest[3] = {0x5050, 0x5056, 0x505B};
    const int firstNibble[3] = {0, 1, 1};
    for (int v = 0; v < 3; ++v) {
        for (int nibble = firstNibble[v]; nibble < 5; ++nibble) {
            for (int a = 0x5050; a <= 0x505F; ++a) memory[a] = 0;
            // For voice 1 and nibble 3 the address is 0x5056 + 3 - 1 = 0x5058, and the expected
            // frequency is 9 << 12 = 0x9000.
            memory[lowest[v] + nibble - firstNibble[v]] = 0x09;
            board.snapshotVoices();
            // The other two voices must read 0, which shows that no register feeds two voices.
            for (int w = 0; w < 3; ++w)
                EXPECT_EQ(board.voices.frequency[w], w == v ? 9 << (4 * nibble) : 0) << v << " " << nibble;
        }
    }
}

}  // namespace
