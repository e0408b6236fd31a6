// What a key or a gamepad button can drive: one of the board's seven inputs or
// one of the program's actions. Each has the name the config file and the key
// script use for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "board/board_inputs.h"

namespace input {

enum class Control {
    // The board's inputs: active-low bits of the input bytes.
    Up,
    Left,
    Right,
    Down,
    Button1,
    Button2,
    Button3,
    // The program's actions.
    Reset,
    Turbo,
    Pause,
    Save,
    Load,
    Screenshot,
    Quit,
    SlotDown,  // the quick slot that save and load use
    SlotUp,
    VolumeDown,
    VolumeUp,
    Mute,  // sound off and on again
    Rewind,  // held: steps back a frame per frame shown
    Menu,  // the in-program menu: opens and closes it
    FrameAdvance,  // while paused: one frame per press
    Clip,  // starts and stops a video of the game as it is played
    LastClip,  // saves the last 30 s as a video, from the rewind history
};

constexpr int kControlCount = static_cast<int>(Control::LastClip) + 1;

constexpr bool isBoardInput(Control control) { return control <= Control::Button3; }

// The board's input a board-input control drives. Only for board inputs.
BoardInput boardInputOf(Control control);

// Writes a board input's bit into the board's memory: cleared while held
// (active low), set otherwise; the other bits stay as they are.
void applyBoardInput(uint8_t* memory, Control control, bool held);

std::string_view controlName(Control control);
// What it does in words, as the menu shows it: "Slot down", "Button 1".
std::string_view controlLabel(Control control);
// Case-insensitive; nothing for an unknown name.
std::optional<Control> controlByName(std::string_view name);

}  // namespace input
