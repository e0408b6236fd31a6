/*
 * Builds the keys section of the help text from the live input map. A heading tells where the
 * bindings can be changed, then each control gets one line with its config name, its keys and a
 * description. Gamepad buttons are not listed.
 */
#include "app/keys_help.h"

#include <cstdio>

#include "input/controls.h"
#include "input/key_names.h"

namespace {

const char* whatItDoes(input::Control control) {
    using input::Control;
    // There is no default case, so a compiler that checks enum switches can point out a control
    // added without a description.
    switch (control) {
        case Control::Up: return "joystick up";
        case Control::Left: return "joystick left";
        case Control::Right: return "joystick right";
        case Control::Down: return "joystick down";
        case Control::Button1: return "the board's button 1";
        case Control::Button2: return "the board's button 2";
        case Control::Button3: return "the board's button 3";
        case Control::Reset: return "reset the CPU";
        case Control::Turbo: return "held: run without the 60 Hz frame wait";
        case Control::Pause: return "pause and go on";
        case Control::Save: return "save a state to the current slot";
        case Control::Load: return "load the state in the current slot";
        case Control::Screenshot: return "save the picture as a PNG";
        case Control::Quit: return "quit";
        case Control::SlotDown: return "the slot below (0 to 9, round)";
        case Control::SlotUp: return "the slot above";
        case Control::VolumeDown: return "volume down 10 %";
        case Control::VolumeUp: return "volume up 10 %";
        case Control::Mute: return "sound off and on";
        case Control::Rewind: return "held: step back a frame at a time";
        case Control::Menu: return "the menu: states, keys, video, sound";
        case Control::FrameAdvance: return "while paused: run one frame";
        case Control::Clip: return "start and stop a video clip";
        case Control::LastClip: return "save the last 30 s as a video clip";
    }
    // Reached only for a value that matches none of the cases; the line then ends after its keys.
    return "";
}

}  // namespace

std::string keysHelp(const input::InputMap& map, const std::string& configPath) {
    std::string text = "Keys";
    text += configPath.empty() ? " (no config file: neither XDG_CONFIG_HOME nor HOME is set):\n"
                               : " (change them, the volume and mute in " + configPath + "):\n";
    // The cast relies on the controls being numbered from 0 to kControlCount - 1 without gaps;
    // their numbering also sets the order of the lines.
    for (int c = 0; c < input::kControlCount; ++c) {
        const auto control = static_cast<input::Control>(c);
        std::string keys;
        for (platform::WPARAM key : map.keysFor(control)) keys += (keys.empty() ? "" : ", ") + input::keyName(key);
        // A control without keys still fills its column, so the description is not mistaken for a
        // key.
        if (keys.empty()) keys = "-";
        char line[160];
        // Name and keys are padded to 11 characters each: "f5" takes nine spaces after it, while a
        // longer list pushes its description to the right. The name is copied into a std::string
        // because %s needs a terminated string; that temporary lives until the call ends.
        std::snprintf(line, sizeof line, "  %-11s %-11s %s\n", std::string(input::controlName(control)).c_str(),
                      keys.c_str(), whatItDoes(control));
        text += line;
    }
    return text;
}
