/*
 * Ties each input to its bit in the input bytes through one table, kWiring, which writing, reading
 * and packing all share, so rewiring an input means changing one row. Rows reach the BoardInputs
 * fields by member pointer, so the struct's field order may differ from the enum's.
 */
#include "board/board_inputs.h"

namespace {

struct Wire {
    bool BoardInputs::*held;
    uint16_t address;  // the input byte
    uint8_t mask;      // its bit
};

// Directions and the third button on the first input byte, the first two
// buttons on the second; in the order of BoardInput.
constexpr Wire kWiring[kBoardInputCount] = {
    {&BoardInputs::up, 0x5000, 0x01},      {&BoardInputs::left, 0x5000, 0x02},
    {&BoardInputs::right, 0x5000, 0x04},   {&BoardInputs::down, 0x5000, 0x08},
    {&BoardInputs::button1, 0x5040, 0x20}, {&BoardInputs::button2, 0x5040, 0x40},
    {&BoardInputs::button3, 0x5000, 0x20},
};

// The enum value is the row index, so a row out of BoardInput order would swap inputs.
const Wire& wireOf(BoardInput input) { return kWiring[static_cast<int>(input)]; }

}  // namespace

bool BoardInputs::held(BoardInput input) const { return this->*wireOf(input).held; }

void writeBoardInput(uint8_t* memory, BoardInput input, bool held) {
    const Wire& wire = wireOf(input);
    // Holding Down (mask 0x08) turns 0xFF into 0xF7; the other bits of the byte stay.
    if (held) memory[wire.address] &= static_cast<uint8_t>(~wire.mask);
    else memory[wire.address] |= wire.mask;
}

void writeBoardInputs(uint8_t* memory, const BoardInputs& inputs) {
    for (int k = 0; k < kBoardInputCount; ++k) {
        const auto input = static_cast<BoardInput>(k);
        writeBoardInput(memory, input, inputs.held(input));
    }
}

BoardInputs readBoardInputs(const uint8_t* memory) {
    BoardInputs inputs;
    for (const Wire& wire : kWiring) inputs.*wire.held = (memory[wire.address] & wire.mask) == 0;
    return inputs;
}

// Up (bit 0) and Button1 (bit 4) held give 0x11; bit 7 stays 0.
uint8_t packBoardInputs(const BoardInputs& inputs) {
    uint8_t bits = 0;
    for (int k = 0; k < kBoardInputCount; ++k)
        if (inputs.held(static_cast<BoardInput>(k))) bits |= static_cast<uint8_t>(1 << k);
    return bits;
}

BoardInputs unpackBoardInputs(uint8_t bits) {
    BoardInputs inputs;
    // Bit 7 belongs to no input and is ignored.
    for (int k = 0; k < kBoardInputCount; ++k) inputs.*kWiring[k].held = (bits >> k & 1) != 0;
    return inputs;
}
