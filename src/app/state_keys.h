// The state keys: F5 saves the machine to the ROM set's quick slot, F8 loads
// it back. What happened is said on stderr and, for a few seconds, in the
// window title.
#pragma once

#include <filesystem>
#include <ostream>

#include "platform/window_system.h"

class Machine;

constexpr platform::WPARAM kSaveStateKey = 0x74;  // F5
constexpr platform::WPARAM kLoadStateKey = 0x77;  // F8

struct QuickSlotSettings {
    std::filesystem::path romSet;     // the slot is named after it; empty: the current directory
    std::filesystem::path directory;  // empty: the user's data folder for Kelvoran
    std::ostream* messages = nullptr; // null: stderr
};

// The process's settings, filled in by WinMain (and by tests).
QuickSlotSettings& quickSlotSettings();

// Handles a key press of F5 or F8 (not its auto-repeat); true when the key was one of them.
bool handleStateKey(Machine& machine, platform::HWND window, platform::UINT message, platform::WPARAM key,
                    platform::LPARAM lParam);

// Once per frame: puts the window title back when the message has been up long enough.
void expireStateMessage();
