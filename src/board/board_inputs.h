// The board's seven inputs as a frontend hands them over, and the one place
// that knows where they are wired: which input byte and which bit. The bits
// are active low: a held input reads as 0.
#pragma once

#include <cstdint>

enum class BoardInput : uint8_t { Up, Left, Right, Down, Button1, Button2, Button3 };

constexpr int kBoardInputCount = static_cast<int>(BoardInput::Button3) + 1;

// Held (true) or not.
struct BoardInputs {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool button1 = false;
    bool button2 = false;
    bool button3 = false;

    bool held(BoardInput input) const;
};

// Writes all seven into the input bytes of the board's 64 KB address space;
// the bits no input drives keep their values.
void writeBoardInputs(uint8_t* memory, const BoardInputs& inputs);

// Writes one input's bit, for a frontend that follows keys one at a time; the
// other inputs keep what they read.
void writeBoardInput(uint8_t* memory, BoardInput input, bool held);

// What the input bytes in `memory` say is held.
BoardInputs readBoardInputs(const uint8_t* memory);

// The seven as one byte, bit k for BoardInput k (held: 1), for a history that
// keeps a frame's inputs in little room.
uint8_t packBoardInputs(const BoardInputs& inputs);
BoardInputs unpackBoardInputs(uint8_t bits);
