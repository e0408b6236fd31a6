#include "input/controls.h"

#include <strings.h>

#include <string>

namespace input {

namespace {

struct ControlEntry {
    Control control;
    const char* name;
    BoardInput boardInput;  // board inputs only
};

constexpr ControlEntry kControls[kControlCount] = {
    {Control::Up, "up", BoardInput::Up},
    {Control::Left, "left", BoardInput::Left},
    {Control::Right, "right", BoardInput::Right},
    {Control::Down, "down", BoardInput::Down},
    {Control::Button1, "1", BoardInput::Button1},
    {Control::Button2, "2", BoardInput::Button2},
    {Control::Button3, "3", BoardInput::Button3},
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

BoardInput boardInputOf(Control control) { return kControls[static_cast<int>(control)].boardInput; }

std::string_view controlName(Control control) { return kControls[static_cast<int>(control)].name; }

std::optional<Control> controlByName(std::string_view name) {
    const std::string text(name);
    for (const ControlEntry& entry : kControls) {
        if (strcasecmp(entry.name, text.c_str()) == 0) return entry.control;
    }
    return std::nullopt;
}

void applyBoardInput(uint8_t* memory, Control control, bool held) {
    writeBoardInput(memory, boardInputOf(control), held);
}


}  // namespace input
