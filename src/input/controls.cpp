/*
 * Holds one table that ties each control to its config name, its label and the board input it
 * drives. Lookups by control use the enum value as the index, and the lookup by name walks the
 * rows. applyBoardInput goes through the same table to turn a control into a write to the board's
 * memory.
 */
#include "input/controls.h"

#include <strings.h>

#include <string>

namespace input {

namespace {

struct ControlEntry {
    Control control;
    const char* name;
    const char* label;  // what it does, for people
    BoardInput boardInput;  // board inputs only
};

// The rows must stand in the order of the Control enum, because a control's value is its row
// number: a row out of place would give two controls each other's names. A new control needs its
// row at the matching place.
constexpr ControlEntry kControls[kControlCount] = {
    {Control::Up, "up", "Up", BoardInput::Up},
    {Control::Left, "left", "Left", BoardInput::Left},
    {Control::Right, "right", "Right", BoardInput::Right},
    {Control::Down, "down", "Down", BoardInput::Down},
    {Control::Button1, "1", "Button 1", BoardInput::Button1},
    {Control::Button2, "2", "Button 2", BoardInput::Button2},
    {Control::Button3, "3", "Button 3", BoardInput::Button3},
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
    {Control::Clip, "clip", "Video clip", {}},
    {Control::LastClip, "lastclip", "Last 30 s clip", {}},
};

}  // namespace

// A program action gives a value-initialised BoardInput, which does not say "none", so callers
// must ask isBoardInput first.
BoardInput boardInputOf(Control control) { return kControls[static_cast<int>(control)].boardInput; }

std::string_view controlName(Control control) { return kControls[static_cast<int>(control)].name; }

std::string_view controlLabel(Control control) { return kControls[static_cast<int>(control)].label; }

std::optional<Control> controlByName(std::string_view name) {
    // strcasecmp needs a closing NUL, which a string_view does not promise; the copy supplies it.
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
