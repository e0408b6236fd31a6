#include "input/controls.h"

#include <strings.h>

#include <string>

namespace input {

namespace {

struct ControlEntry {
    Control control;
    const char* name;
    BoardInputBit bit;  // board inputs only
};

// The board's wiring: directions and the third button on the first byte,
// the first two buttons on the second.
constexpr ControlEntry kControls[kControlCount] = {
    {Control::Up, "up", {0x5000, 0x01}},
    {Control::Left, "left", {0x5000, 0x02}},
    {Control::Right, "right", {0x5000, 0x04}},
    {Control::Down, "down", {0x5000, 0x08}},
    {Control::Button1, "1", {0x5040, 0x20}},
    {Control::Button2, "2", {0x5040, 0x40}},
    {Control::Button3, "3", {0x5000, 0x20}},
    {Control::Reset, "reset", {}},
    {Control::Turbo, "turbo", {}},
    {Control::Pause, "pause", {}},
    {Control::Save, "save", {}},
    {Control::Load, "load", {}},
    {Control::Screenshot, "screenshot", {}},
    {Control::Quit, "quit", {}},
    {Control::SlotDown, "slotdown", {}},
    {Control::SlotUp, "slotup", {}},
    {Control::VolumeDown, "volumedown", {}},
    {Control::VolumeUp, "volumeup", {}},
    {Control::Mute, "mute", {}},
    {Control::Rewind, "rewind", {}},
    {Control::Menu, "menu", {}},
    {Control::FrameAdvance, "frameadvance", {}},
};

}  // namespace

BoardInputBit boardInputBit(Control control) { return kControls[static_cast<int>(control)].bit; }

std::string_view controlName(Control control) { return kControls[static_cast<int>(control)].name; }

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

bool boardInputHeld(const uint8_t* memory, Control control) {
    const BoardInputBit bit = boardInputBit(control);
    return (memory[bit.address] & bit.mask) == 0;
}

}  // namespace input
