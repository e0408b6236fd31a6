#include "app/state_keys.h"

#include <iostream>
#include <string>
#include <system_error>

#include "app/app_platform.h"
#include "app/win_main.h"
#include "state/machine_state.h"
#include "state/quick_slot.h"
#include "state/state_file.h"

using namespace platform;

namespace {

constexpr size_t kLargestStateFile = 16 * 1024 * 1024;  // far above any state; keeps a wrong file from filling memory
constexpr int64_t kMessageSeconds = 3;

struct TitleMessage {
    HWND window = nullptr;
    int64_t shownAt = 0;
    bool showing = false;
};

TitleMessage titleMessage;

int64_t counterNow(int64_t* frequency) {
    int64_t now = 0;
    *frequency = 0;
    if (appPlatform == nullptr) return 0;
    appPlatform->performanceCounter().QueryPerformanceFrequency(frequency);
    appPlatform->performanceCounter().QueryPerformanceCounter(&now);
    return now;
}

}  // namespace

void showStateMessage(HWND window, const std::string& line, const std::string& title) {
    QuickSlotSettings& settings = quickSlotSettings();
    (settings.messages ? *settings.messages : std::cerr) << "kelvoran: " << line << "\n";
    if (appPlatform == nullptr || window == nullptr) return;
    const std::string text = std::string(kWindowTitle) + " - " + title;
    appPlatform->windowSystem().SetWindowTextA(window, text.c_str());
    int64_t frequency = 0;
    titleMessage = {window, counterNow(&frequency), true};
}

namespace {

std::filesystem::path slotPath(std::string* error) {
    const QuickSlotSettings& settings = quickSlotSettings();
    const std::filesystem::path directory =
        settings.directory.empty() ? state::stateDirectory() : settings.directory;
    if (directory.empty()) {
        *error = "no folder for states: neither XDG_DATA_HOME nor HOME is set";
        return {};
    }
    return state::quickSlotPath(directory, settings.romSet);
}

}  // namespace

bool saveQuickSlot(Machine& machine, HWND window) {
    std::string error;
    const std::filesystem::path path = slotPath(&error);
    std::error_code made;
    if (!path.empty()) std::filesystem::create_directories(path.parent_path(), made);
    if (!path.empty() && made) error = "cannot create " + path.parent_path().string() + ": " + made.message();
    if (error.empty() && state::writeFileAtomically(path.string(), saveMachineState(machine), &error)) {
        showStateMessage(window, "state saved to " + path.string(), "state saved");
        return true;
    }
    showStateMessage(window, "state not saved: " + error, "state not saved");
    return false;
}

bool loadQuickSlot(Machine& machine, HWND window) {
    std::string error;
    const std::filesystem::path path = slotPath(&error);
    if (!path.empty()) {
        auto bytes = state::readRegularFile(path.string(), kLargestStateFile, &error);
        if (bytes && loadMachineState(machine, bytes->data(), bytes->size(), &error)) {
            showStateMessage(window, "state loaded from " + path.string(), "state loaded");
            return true;
        }
        if (bytes) error = path.string() + ": " + error;
    }
    showStateMessage(window, "state not loaded: " + error, "state not loaded");
    return false;
}

QuickSlotSettings& quickSlotSettings() {
    static QuickSlotSettings settings;
    return settings;
}

void expireStateMessage() {
    if (!titleMessage.showing || appPlatform == nullptr) return;
    int64_t frequency = 0;
    const int64_t now = counterNow(&frequency);
    if (now - titleMessage.shownAt < kMessageSeconds * frequency) return;
    appPlatform->windowSystem().SetWindowTextA(titleMessage.window, kWindowTitle);
    titleMessage.showing = false;
}
