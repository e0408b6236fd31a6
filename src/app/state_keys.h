// The quick slot behind the state keys: F5 (by default) saves the machine to the ROM set's quick slot, F8 loads
// it back; the input module decides which keys those are. What happened is said on stderr and, for a few seconds, in the
// window title.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/window_system.h"

class Machine;

constexpr platform::WPARAM kSaveStateKey = 0x74;  // F5
constexpr platform::WPARAM kLoadStateKey = 0x77;  // F8

struct QuickSlotSettings {
    std::filesystem::path romSet;     // the slot is named after it and the set's identity; empty: the current directory
    std::filesystem::path directory;  // empty: the user's data folder for Kelvoran
    std::ostream* messages = nullptr; // null: stderr
    // Also told each line said (the on-screen messages); may be empty.
    std::function<void(const std::string&)> shown;
};

// The process's settings, filled in by WinMain (and by tests).
QuickSlotSettings& quickSlotSettings();

// Saves the machine to the quick slot, or loads the slot back into it; each
// says what happened. True when it was done. Between frames only.
bool saveQuickSlot(Machine& machine, platform::HWND window);
bool loadQuickSlot(Machine& machine, platform::HWND window);

// Says `line` on stderr (or the settings' stream) and to the settings' `shown`,
// and `title` in the window title until expireStateMessage takes it down.
void showStateMessage(platform::HWND window, const std::string& line, const std::string& title);

// Once per frame: puts the window title back when the message has been up long enough.
void expireStateMessage();
