#include "app/state_keys.h"

#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "app/app_platform.h"
#include "app/win_main.h"
#include "board/board.h"
#include "machine/machine.h"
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
    if (settings.shown) settings.shown(line);
    if (appPlatform == nullptr || window == nullptr) return;
    const std::string text = std::string(kWindowTitle) + " - " + title;
    appPlatform->windowSystem().SetWindowTextA(window, text.c_str());
    int64_t frequency = 0;
    titleMessage = {window, counterNow(&frequency), true};
}

namespace {

state::RomSetIdentity identityOf(const Machine& machine) {
    state::RomSetIdentity identity{};
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = machine.board->romFiles[i].crc32;
    return identity;
}

std::filesystem::path slotDirectory(std::string* error) {
    const QuickSlotSettings& settings = quickSlotSettings();
    const std::filesystem::path directory =
        settings.directory.empty() ? state::stateDirectory() : settings.directory;
    if (directory.empty()) *error = "no folder for states: neither XDG_DATA_HOME nor HOME is set";
    return directory;
}

// The bytes of the slot to load and where they came from: the set's own
// slot, or, while that does not exist, the slot of earlier versions when it
// holds a state of this very set (it may hold another set of the same name).
std::optional<std::vector<uint8_t>> readSlot(const std::filesystem::path& directory, const Machine& machine,
                                             std::filesystem::path* from, std::string* error) {
    const state::RomSetIdentity identity = identityOf(machine);
    *from = state::quickSlotPath(directory, quickSlotSettings().romSet, identity);
    auto bytes = state::readRegularFile(from->string(), kLargestStateFile, error);
    std::error_code unknown;
    if (bytes || std::filesystem::exists(*from, unknown) || unknown) return bytes;
    const std::filesystem::path legacy = state::legacyQuickSlotPath(directory, quickSlotSettings().romSet);
    std::string legacyError;
    auto legacyBytes = state::readRegularFile(legacy.string(), kLargestStateFile, &legacyError);
    if (!legacyBytes || state::recordedRomSet(*legacyBytes) != identity) return bytes;
    *from = legacy;
    return legacyBytes;
}

}  // namespace

// Always to the set's own slot, never to the slot of earlier versions.
bool saveQuickSlot(Machine& machine, HWND window) {
    std::string error;
    const std::filesystem::path directory = slotDirectory(&error);
    std::filesystem::path path;
    if (!directory.empty()) {
        path = state::quickSlotPath(directory, quickSlotSettings().romSet, identityOf(machine));
        std::error_code made;
        std::filesystem::create_directories(directory, made);
        if (made) error = "cannot create " + directory.string() + ": " + made.message();
    }
    if (error.empty() && state::writeFileAtomically(path.string(), saveMachineState(machine), &error)) {
        showStateMessage(window, "state saved to " + path.string(), "state saved");
        return true;
    }
    showStateMessage(window, "state not saved: " + error, "state not saved");
    return false;
}

bool loadQuickSlot(Machine& machine, HWND window) {
    std::string error;
    const std::filesystem::path directory = slotDirectory(&error);
    if (!directory.empty()) {
        std::filesystem::path path;
        auto bytes = readSlot(directory, machine, &path, &error);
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
