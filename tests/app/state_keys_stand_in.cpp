// Stands in for the state keys in the tests of WinMain and WindowProc over
// the stand-in Machine: F5 and F8 are taken and do nothing (saving and
// loading are tested on the real machine in tests/state).
#include "app/state_keys.h"

QuickSlotSettings& quickSlotSettings() {
    static QuickSlotSettings settings;
    return settings;
}

bool handleStateKey(Machine&, platform::HWND, platform::UINT, platform::WPARAM key, platform::LPARAM) {
    return key == kSaveStateKey || key == kLoadStateKey;
}

void expireStateMessage() {}
