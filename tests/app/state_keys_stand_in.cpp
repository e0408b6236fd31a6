// Stands in for the quick slot in the tests of WinMain and WindowProc over
// the stand-in Machine: saving and loading do nothing (they are tested on the
// real machine in tests/state).
#include "app/state_keys.h"

QuickSlotSettings& quickSlotSettings() {
    static QuickSlotSettings settings;
    return settings;
}

bool saveQuickSlot(Machine&, platform::HWND, int) { return true; }
bool loadQuickSlot(Machine&, platform::HWND, int) { return true; }
QuickSlotInfo quickSlotInfo(const Machine&, int slot) {
    QuickSlotInfo info{};
    info.slot = slot;
    return info;
}
std::vector<QuickSlotInfo> quickSlotInfos(const Machine& machine) {
    std::vector<QuickSlotInfo> infos;
    for (int slot = 0; slot < 10; ++slot) infos.push_back(quickSlotInfo(machine, slot));
    return infos;
}
std::string describeQuickSlot(const QuickSlotInfo& info) { return "slot " + std::to_string(info.slot); }
std::string summarizeQuickSlot(const QuickSlotInfo& info) { return "Slot " + std::to_string(info.slot); }
void showStateMessage(platform::HWND, const std::string&, const std::string&, const std::string&) {}
void expireStateMessage() {}
