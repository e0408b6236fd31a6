#include "input/controls.h"

#include <strings.h>

#include <string>

namespace input {

namespace {

struct ControlEntry {
    Control control;
    const char* name;
    const char* label;  // what it does, for people
    BoardInputBit bit;  // board inputs only
};

// The board's wiring: directions and the third button on the first byte,
// the first two buttons on the second.
constexpr ControlEntry kControls[kControlCount] = {
    {Control::Up, "up", "Up", {0x5000, 0x01}},
    {Control::Left, "left", "Left", {0x5000, 0x02}},
    {Control::Right, "right", "Right", {0x5000, 0x04}},
    {Control::Down, "down", "Down", {0x5000, 0x08}},
    {Control::Button1, "1", "Button 1", {0x5040, 0x20}},
    {Control::Button2, "2", "Button 2", {0x5040, 0x40}},
    {Control::Button3, "3", "Button 3", {0x5000, 0x20}},
    {Control::Reset, "reset", "Reset", {}},
    {Control::Turbo, "turbo", "Turbo", {}},
    {Control::Pause, "pause", "Pause", {}},
    {Control::Save, "save", "Save state", {}},
    {Control::Load, "load", "Load state", {}},
    {Control::Screenshot, "screenshot", "Screenshot", {}},
    {Control::Quit, "quit", "Quit", {}},
    {Control::SlotDown, "slotdown", "Slot down", {}},
    {Control::SlotUp, "slotup", "Slot up", {}},
    {Control::VolumeDown, "volumedown", "Volume down", {}},
    {Control::VolumeUp, "volumeup", "Volume up", {}},
    {Control::Mute, "mute", "Mute", {}},
    {Control::Rewind, "rewind", "Rewind", {}},
    {Control::Menu, "menu", "Menu", {}},
    {Control::FrameAdvance, "frameadvance", "Frame advance", {}},
};

}  // namespace

BoardInputBit boardInputBit(Control control) { return kControls[static_cast<int>(control)].bit; }

std::string_view controlName(Control control) { return kControls[static_cast<int>(control)].name; }

std::string_view controlLabel(Control control) { return kControls[static_cast<int>(control)].label; }

std::optional<Control> controlByName(std::string_view name) {
    const std::string text(name);
    for (const ControlEntry& entry : kControls) {
        if (strcasecmp(entry.name, text.c_str()) == 0) return entry.control;
    }
    return std::nullopt;
}

void applyBoardInput(uint8_t* memory, Control control, bool held) {
    const BoardInputBit bit = boardInputBit(control);
    if (held) memory[bit.address] &= static_cast<uint8_t>(~bit.mask);
    else memory[bit.address] |= bit.mask;
}

}  // namespace input
