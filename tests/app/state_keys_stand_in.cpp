// Stands in for the quick slot in the tests of WinMain and WindowProc over
// the stand-in Machine: saving and loading do nothing (they are tested on the
// real machine in tests/state).
#include "app/state_keys.h"

QuickSlotSettings& quickSlotSettings() {
    static QuickSlotSettings settings;
    return settings;
}

bool saveQuickSlot(Machine&, platform::HWND) { return true; }
bool loadQuickSlot(Machine&, platform::HWND) { return true; }
void showStateMessage(platform::HWND, const std::string&, const std::string&) {}
void expireStateMessage() {}
