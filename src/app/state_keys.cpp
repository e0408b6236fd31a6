/*
 * Saves the machine to numbered slots, loads it back, and describes the slots for a menu. Saving
 * writes the state and then its picture; loading and quickSlotInfo() both read through readSlot()
 * and both refuse a slot whose own picture is bad. Results go out through showStateMessage(),
 * which also changes the window title, and expireStateMessage() has to be called regularly to put
 * the title back. The slot settings and the title message are shared by the whole process.
 */
#include "app/state_keys.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "app/app_platform.h"
#include "app/machine_picture.h"
#include "app/win_main.h"
#include "board/board.h"
#include "files/regular_file.h"
#include "machine/machine.h"
#include "screenshot/png_screenshot.h"
#include "screenshot/png_size.h"
#include "shell/slot_picture.h"
#include "state/machine_state.h"
#include "state/quick_slot.h"
#include "state/state_file.h"

using namespace platform;

namespace {

using state::kLargestStateFile;
constexpr int64_t kMessageSeconds = 3;

struct TitleMessage {
    HWND window = nullptr;
    int64_t shownAt = 0;
    bool showing = false;
};

// There is one title, so one message is enough: a newer one overwrites it and the time runs from
// the newer.
TitleMessage titleMessage;

int64_t counterNow(int64_t* frequency) {
    int64_t now = 0;
    *frequency = 0;
    // Without a platform both the count and the frequency are 0.
    if (appPlatform == nullptr) return 0;
    appPlatform->performanceCounter().QueryPerformanceFrequency(frequency);
    appPlatform->performanceCounter().QueryPerformanceCounter(&now);
    return now;
}

}  // namespace

void showStateMessage(HWND window, const std::string& line, const std::string& title, const std::string& screen) {
    QuickSlotSettings& settings = quickSlotSettings();
    (settings.messages ? *settings.messages : std::cerr) << "kelvoran: " << line << "\n";
    // The screen text is often shorter, with no path in it; left empty, the full line is shown
    // instead.
    if (settings.shown) settings.shown(screen.empty() ? line : screen);
    // The stream and the screen have been told by now; only the title needs a platform and a
    // window.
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
    // An empty folder and a filled `error` go together, and callers test either of them.
    if (directory.empty()) *error = "no folder for states: neither XDG_DATA_HOME nor HOME is set";
    return directory;
}

std::filesystem::path slotPath(const std::filesystem::path& directory, const Machine& machine, int slot) {
    return state::quickSlotPath(directory, quickSlotSettings().romSet, identityOf(machine), slot);
}

std::filesystem::path picturePath(const std::filesystem::path& directory, const Machine& machine, int slot) {
    return state::quickSlotPicturePath(directory, quickSlotSettings().romSet, identityOf(machine), slot);
}

std::string slotName(int slot) { return "slot " + std::to_string(slot); }
// The slot's name as a line on the screen begins with it.
std::string shownSlotName(int slot) { return "Slot " + std::to_string(slot); }

// A reason for the screen: the file's path (long, wrapping over several
// lines there) said as "its file"; stderr has the whole line.
std::string withoutPath(std::string reason, const std::filesystem::path& path, const char* said) {
    // An empty path would be found at every position and the loop below would never end.
    const std::string text = path.string();
    if (text.empty()) return reason;
    // The search goes on behind the words just put in, so they are never searched themselves.
    // "cannot open /s/a: denied" with the path /s/a becomes "cannot open its file: denied".
    for (size_t at = reason.find(text); at != std::string::npos; at = reason.find(text, at + std::strlen(said)))
        reason.replace(at, text.size(), said);
    return reason;
}

// No file for the slot: its own does not exist, and for slot 0 the one of
// earlier versions holds no state of this set either.
bool slotIsEmpty(const std::filesystem::path& directory, const Machine& machine, int slot) {
    std::error_code unknown;
    // If the look itself fails the slot is not called empty, so the player is given the error and
    // not told that nothing is there.
    if (std::filesystem::exists(slotPath(directory, machine, slot), unknown) || unknown) return false;
    if (slot != 0) return true;
    std::string error;
    const auto legacy = state::readRegularFile(state::legacyQuickSlotPath(directory, quickSlotSettings().romSet).string(),
                                               kLargestStateFile, &error);
    // An old file that cannot be read, or that belongs to another set, leaves slot 0 empty for
    // this one.
    return !legacy || state::recordedRomSet(*legacy) != identityOf(machine);
}

static_assert(shell::kSlotPictureWidth == kScreenshotWidth && shell::kSlotPictureHeight == kScreenshotHeight,
              "a slot's picture is the screenshot's");

// Why the picture beside a slot's state is none the menu may show, from its
// header alone; empty when it is one or there is none.
std::string pictureProblem(const std::filesystem::path& picture) {
    std::error_code unknown;
    // The link itself is looked at, not its target: a link that points nowhere counts as a picture
    // and goes on to the read, where it would otherwise pass as none.
    if (!std::filesystem::exists(std::filesystem::symlink_status(picture, unknown))) return {};
    std::string error;
    const auto bytes =
        files::readRegularFile(picture.string(), shell::kLargestSlotPictureFile, "a slot's picture", &error);
    if (!bytes) return error;
    const std::optional<screenshot::PngSize> size = screenshot::pngSize(*bytes, &error);
    // The PNG reader's text is worded to finish this sentence.
    if (!size) return "its picture is " + error;
    return shell::slotPictureSizeProblem(size->width, size->height);
}

// The bytes of the slot to load and where they came from: the set's own
// slot, or, for slot 0 while that does not exist, the slot of earlier
// versions when it holds a state of this very set (it may hold another set
// of the same name).
std::optional<std::vector<uint8_t>> readSlot(const std::filesystem::path& directory, const Machine& machine,
                                             int slot, std::filesystem::path* from, std::string* error) {
    const state::RomSetIdentity identity = identityOf(machine);
    *from = slotPath(directory, machine, slot);
    auto bytes = state::readRegularFile(from->string(), kLargestStateFile, error);
    std::error_code unknown;
    // The older file may stand in only when the slot's own is known to be absent. One that exists
    // but cannot be read returns its error here; falling back would load an older state without a
    // word.
    if (bytes || slot != 0 || std::filesystem::exists(*from, unknown) || unknown) return bytes;
    const std::filesystem::path legacy = state::legacyQuickSlotPath(directory, quickSlotSettings().romSet);
    // Kept apart from `error`, so that when the older file is no help either, the caller still has
    // the reason for the slot's own file.
    std::string legacyError;
    auto legacyBytes = state::readRegularFile(legacy.string(), kLargestStateFile, &legacyError);
    if (!legacyBytes || state::recordedRomSet(*legacyBytes) != identity) return bytes;
    *from = legacy;
    return legacyBytes;
}

}  // namespace

// Always to the set's own slot, never to the slot of earlier versions. The
// picture follows the state; a state without its picture is still a state.
bool saveQuickSlot(Machine& machine, HWND window, int slot) {
    std::string error;
    const std::filesystem::path directory = slotDirectory(&error);
    std::filesystem::path path;
    if (!directory.empty()) {
        path = slotPath(directory, machine, slot);
        std::error_code made;
        std::filesystem::create_directories(directory, made);
        if (made) error = "cannot create " + directory.string() + ": " + made.message();
    }
    const std::string name = slotName(slot);
    // `error` is also the go-ahead: a missing folder or one that could not be made has left text
    // in it, and then no state is taken or written.
    if (error.empty() && state::writeFileAtomically(path.string(), saveMachineState(machine), &error)) {
        const std::filesystem::path picture = picturePath(directory, machine, slot);
        std::string pictureError;
        std::string line = name + ": state saved to " + path.string();
        std::string screen = shownSlotName(slot) + ": state saved";
        if (!replaceMachinePicture(machine, picture.string(), &pictureError)) {
            // An older picture would show another moment than the state's.
            std::error_code ignored;
            // With the picture gone pictureProblem() finds nothing to object to, so the slot stays
            // loadable. A failure to remove it is passed over, as the state itself is saved.
            std::filesystem::remove(picture, ignored);
            line += " (its picture not saved: " + pictureError + ")";
            screen += " (its picture not saved)";
        }
        showStateMessage(window, line, name + ": state saved", screen);
        return true;
    }
    // The file's path has to go first because it begins with the folder's. The other way round,
    // /s/a in folder /s would become "the state folder/a" and the file would no longer be found.
    const std::string reason = withoutPath(withoutPath(error, path, "its file"), directory, "the state folder");
    showStateMessage(window, name + ": state not saved: " + error, name + ": state not saved",
                     shownSlotName(slot) + ": state not saved: " + reason);
    return false;
}

bool loadQuickSlot(Machine& machine, HWND window, int slot) {
    std::string error;
    const std::filesystem::path directory = slotDirectory(&error);
    const std::string name = slotName(slot);
    // Holds the reason for a missing folder; any later failure replaces it below.
    std::string reason = error;
    if (!directory.empty()) {
        std::filesystem::path path;
        auto bytes = readSlot(directory, machine, slot, &path, &error);
        // The menu shows such a slot as unusable; the key refuses it alike.
        if (bytes && path == slotPath(directory, machine, slot)) {
            // Only the slot's own file is held to its picture; a state from the older file is
            // loaded without this check.
            const std::string problem = pictureProblem(picturePath(directory, machine, slot));
            if (!problem.empty()) {
                // Dropping the bytes keeps the machine untouched. The file still exists, so the
                // slot does not pass as empty further down and the picture's problem is reported.
                bytes.reset();
                error = problem + " (saving to the slot again replaces it)";
            }
        }
        if (bytes && loadMachineState(machine, bytes->data(), bytes->size(), &error)) {
            showStateMessage(window, name + ": state loaded from " + path.string(), name + ": state loaded",
                             shownSlotName(slot) + ": state loaded");
            return true;
        }
        // Bytes that were read but refused by the load are never called empty; only a failed read
        // gets this far.
        if (!bytes && slotIsEmpty(directory, machine, slot)) {
            showStateMessage(window, name + ": state not loaded: " + error, name + ": state not loaded",
                             shownSlotName(slot) + " is empty");
            return false;
        }
        // Taken before the path is put in front on the next line, so the screen's reason stays
        // short while the full line names the file.
        reason = withoutPath(error, path, "its file");
        if (bytes) error = path.string() + ": " + error;
    }
    showStateMessage(window, name + ": state not loaded: " + error, name + ": state not loaded",
                     shownSlotName(slot) + ": state not loaded: " + reason);
    return false;
}

QuickSlotInfo quickSlotInfo(const Machine& machine, int slot) {
    QuickSlotInfo info;
    info.slot = slot;
    const std::filesystem::path directory = slotDirectory(&info.problem);
    // Unused but with a problem: the two texts below show that problem in place of "empty".
    if (directory.empty()) return info;
    const std::filesystem::path own = slotPath(directory, machine, slot);
    std::error_code unknown;
    // A look that fails counts as a file that exists, so the slot is shown with its error and not
    // as empty.
    const bool ownExists = std::filesystem::exists(own, unknown) || unknown;
    std::string error;
    const auto bytes = readSlot(directory, machine, slot, &info.file, &error);
    // Here `used` stays false and `problem` empty, which together mean an empty slot. `file` is
    // filled in all the same, so it does not tell whether there is a state.
    if (!bytes && !ownExists) return info;  // empty
    info.used = true;
    // The time is that of the file really read, which for slot 0 may be the older one. With the
    // error code given, a failure does not throw.
    info.savedAt = std::filesystem::last_write_time(info.file, unknown);
    if (!bytes) {
        info.problem = error;
        return info;
    }
    // The machine is const here: the state is tested against it, not loaded into it, so the menu
    // can ask about slots in the middle of a game.
    info.usable = checkMachineState(machine, bytes->data(), bytes->size(), &info.problem);
    // A state from the older file is listed without looking for a picture, just as loadQuickSlot()
    // takes it without one.
    if (!info.usable || info.file != own) return info;
    const std::filesystem::path picture = picturePath(directory, machine, slot);
    info.problem = pictureProblem(picture);
    info.usable = info.problem.empty();
    // A slot with no picture is usable too; `picture` then stays empty, so test it before showing
    // one.
    if (info.usable && std::filesystem::is_regular_file(picture, unknown)) info.picture = picture;
    return info;
}

std::vector<QuickSlotInfo> quickSlotInfos(const Machine& machine) {
    std::vector<QuickSlotInfo> infos;
    // Slots go in by number, empty ones included, so an index into the list is also the slot's
    // number.
    for (int slot = 0; slot < state::kQuickSlotCount; ++slot) infos.push_back(quickSlotInfo(machine, slot));
    return infos;
}

std::string describeQuickSlot(const QuickSlotInfo& info) {
    const std::string name = slotName(info.slot);
    if (!info.used) return name + (info.problem.empty() ? ": empty" : ": " + info.problem);
    if (!info.usable) return name + ": unusable (" + info.problem + ")";
    // File times count on their own clock, whose start can differ from the system clock's, so they
    // are converted before they become a calendar time.
    const std::time_t when = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(info.savedAt));
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    // A text such as "2024-05-01 09:30" takes 16 characters and the closing zero, so 32 leaves
    // room.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return name + ": saved " + text;
}

std::string summarizeQuickSlot(const QuickSlotInfo& info) {
    const std::string name = shownSlotName(info.slot);
    if (!info.used) return info.problem.empty() ? name + " is empty" : name + ": " + info.problem;
    if (!info.usable) return name + ": unusable (" + withoutPath(info.problem, info.file, "its file") + ")";
    const std::string whole = describeQuickSlot(info);
    // Takes over everything from the first colon, so "slot 3: saved ..." becomes "Slot 3: saved
    // ...". Without a colon find() gives npos, at which substr() would throw; the minimum turns
    // that into an empty rest.
    return name + whole.substr(std::min(whole.size(), whole.find(':')));
}

QuickSlotSettings& quickSlotSettings() {
    // Made at the first call and handed out by reference, so what one caller sets holds for all
    // later saves, loads and messages.
    static QuickSlotSettings settings;
    return settings;
}

void expireStateMessage() {
    if (!titleMessage.showing || appPlatform == nullptr) return;
    int64_t frequency = 0;
    const int64_t now = counterNow(&frequency);
    // Compared in ticks, with no division: at 10,000,000 ticks a second the title stays until
    // 30,000,000 have gone by.
    if (now - titleMessage.shownAt < kMessageSeconds * frequency) return;
    // The window remembered with the message is the one put back, so it must still exist when this
    // is called.
    appPlatform->windowSystem().SetWindowTextA(titleMessage.window, kWindowTitle);
    titleMessage.showing = false;
}
