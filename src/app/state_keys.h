// The quick slots behind the state keys: F5 (by default) saves the machine to the ROM set's current slot, F8 loads
// it back, F6 and F7 choose the slot; the input module decides which keys those are. What happened is said on stderr
// and, for a few seconds, in the window title.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/window_system.h"

class Machine;

constexpr platform::WPARAM kSaveStateKey = platform::VK_F5;
constexpr platform::WPARAM kLoadStateKey = platform::VK_F8;

struct QuickSlotSettings {
    std::filesystem::path romSet;     // the slot is named after it and the set's identity; empty: the current directory
    std::filesystem::path directory;  // empty: the user's data folder for Kelvoran
    std::ostream* messages = nullptr; // null: stderr
    // Also told each line said (the on-screen messages); may be empty.
    std::function<void(const std::string&)> shown;
};

// The process's settings, filled in by WinMain (and by tests).
QuickSlotSettings& quickSlotSettings();

// Saves the machine to quick slot `slot` (0 to 9) with its picture beside
// it, or loads the slot back into it; each says what happened, naming the
// slot. True when it was done. Between frames only.
bool saveQuickSlot(Machine& machine, platform::HWND window, int slot = 0);
bool loadQuickSlot(Machine& machine, platform::HWND window, int slot = 0);

// What a slot holds, for choosing one.
struct QuickSlotInfo {
    int slot = 0;
    std::filesystem::path file;     // the state F8 would load (for slot 0 maybe the file of earlier versions)
    std::filesystem::path picture;  // its picture, when it has one (slots saved by earlier versions have none)
    bool used = false;              // there is a file
    bool usable = false;            // and it would load into this machine
    std::filesystem::file_time_type savedAt{};  // when it was written, for a used slot
    std::string problem;            // why a used slot is not usable, or why the slots cannot be looked at
};

// The slot as F8 would find it, checked as a load checks it without changing the machine.
QuickSlotInfo quickSlotInfo(const Machine& machine, int slot);
std::vector<QuickSlotInfo> quickSlotInfos(const Machine& machine);

// "slot 3: empty", "slot 3: saved 2026-12-18 00:31", "slot 3: unusable (corrupt (CRC mismatch))".
std::string describeQuickSlot(const QuickSlotInfo& info);
// The same for the screen, one short line without the file's path: "Slot 3 is
// empty", "Slot 3: saved 2026-12-18 00:31", "Slot 3: unusable (its file is not a regular file)".
std::string summarizeQuickSlot(const QuickSlotInfo& info);

// Says `line` on stderr (or the settings' stream), `screen` (or `line` when it
// is empty) to the settings' `shown`, and `title` in the window title until
// expireStateMessage takes it down.
void showStateMessage(platform::HWND window, const std::string& line, const std::string& title,
                      const std::string& screen = {});

// Once per frame: puts the window title back when the message has been up long enough.
void expireStateMessage();
