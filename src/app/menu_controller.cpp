/*
 * Connects the in-program menu to the session it belongs to. Keys and gamepad buttons are turned
 * into menu moves, the menu may answer a move with a command, and one function carries commands
 * out on the session, the emulator and the settings. While the menu waits for a new binding, input
 * goes to the rebinding instead of moving in the list. The menu holds copies of what it shows, so
 * a change to slots or bindings is followed by a refresh. Opening stops the machine and closing
 * resumes it, unless the player had paused.
 */
#include "app/menu_controller.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/program_session.h"
#include "app/state_keys.h"
#include "emulator/emulator.h"
#include "input/key_names.h"
#include "machine/machine.h"

using namespace platform;
using input::Control;

namespace {

// Besides the arrows and Escape, the keys that choose in the menu, whatever they are bound to.
constexpr WPARAM kEnterKey = VK_RETURN;
constexpr WPARAM kSpaceKey = VK_SPACE;

}  // namespace

// Rebuilds the lists from scratch and hands them to the menu. Without an emulator the slot list is
// empty, while bindings and settings are still filled in.
void MenuController::refresh() {
    std::vector<shell::MenuSlot> slots;
    if (session_.emulator_ != nullptr) {
        for (const QuickSlotInfo& info : quickSlotInfos(session_.emulator_->machine())) {
            // Its row has room for the time alone ("Slot 3: saved " left out); the
            // whole line goes under the list.
            const std::string text = summarizeQuickSlot(info);
            const std::string number = std::to_string(info.slot) + ": ";
            std::string label = number + (!info.used ? "empty" : info.usable ? "" : "unusable");
            // The marker is 8 characters long: in "Slot 3: saved 12:30" it is found at 6, the text
            // is taken from 14, and the row reads "3: 12:30". The min keeps the start inside the
            // text, since substr throws past the end.
            if (info.usable) label += text.substr(std::min(text.size(), text.find(": saved ") + 8));
            slots.push_back({label, text, info.picture.string(), info.used, info.usable});
        }
    }
    menu_.setSlots(std::move(slots));
    const input::InputMap& map = session_.map_;
    std::vector<shell::MenuBinding> bindings;
    for (int c = 0; c < input::kControlCount; ++c) {
        const auto control = static_cast<Control>(c);
        // In words; the config file keeps its own names.
        std::string keys;
        for (WPARAM key : map.keysFor(control)) keys += (keys.empty() ? "" : ", ") + input::keyLabel(key);
        std::string buttons;
        for (input::GamepadButton button : map.buttonsFor(control))
            buttons += (buttons.empty() ? "" : ", ") + std::string(input::gamepadButtonLabel(button));
        bindings.push_back({std::string(input::controlLabel(control)), keys.empty() ? "-" : keys,
                            buttons.empty() ? "-" : buttons});
    }
    menu_.setBindings(std::move(bindings));
    const shell::PlayerSettings& settings = session_.settings_.settings();
    menu_.setVideo(settings.video, session_.settings_.largestScale());
    menu_.setSound(settings.volume, settings.mute);
    menu_.setLatency({settings.runAhead, settings.rewind, settings.rewindSeconds});
}

// Needs an emulator, which the session checks before a key or button can lead here. The refresh
// comes first, so the menu opens on current values.
void MenuController::open() {
    refresh();
    menu_.open();
    // Silent while it is open; the player's own pause already is.
    if (!session_.paused_) session_.emulator_->machine().pause();
}

// The menu may have closed itself already; the machine still has to be resumed then.
void MenuController::close() {
    if (menu_.isOpen()) menu_.close();
    if (!session_.paused_) session_.emulator_->machine().resume();
}

void MenuController::key(HWND window, WPARAM key, bool repeat, bool shiftHeld) {
    if (menu_.rebinding()) {
        // A key still held from choosing the row would otherwise be bound by its own repeats.
        if (repeat) return;
        // Set by Shift and cleared by the next other key, which is how shiftUp tells Shift alone
        // from Shift used with a key.
        shiftAlone_ = key == VK_SHIFT;
        if (key == VK_SHIFT) return;  // the key pressed with it, or Shift alone when it comes up
        if (key == VK_ESCAPE) {
            rebinding_.cancel();
            menu_.endRebinding();
        } else {
            rebind(shiftHeld ? key | input::kWithShift : key, std::nullopt);
        }
        return;
    }
    std::optional<shell::MenuKey> menuKey;
    switch (key) {
        case VK_UP: menuKey = shell::MenuKey::Up; break;
        case VK_DOWN: menuKey = shell::MenuKey::Down; break;
        case VK_LEFT: menuKey = shell::MenuKey::Left; break;
        case VK_RIGHT: menuKey = shell::MenuKey::Right; break;
        case kEnterKey:
        case kSpaceKey: menuKey = shell::MenuKey::Accept; break;
        case VK_ESCAPE: menuKey = shell::MenuKey::Back; break;
        default:
            if (session_.map_.controlForPress(key, shiftHeld) == Control::Menu) menuKey = shell::MenuKey::Close;
            break;
    }
    // Holding an arrow keeps moving, but accepting, going back and closing act once for each
    // press: a held Enter must not carry out its row again and again.
    if (!menuKey || (repeat && (*menuKey == shell::MenuKey::Accept || *menuKey == shell::MenuKey::Back ||
                                *menuKey == shell::MenuKey::Close)))
        return;
    if (auto command = menu_.press(*menuKey)) run(window, *command);
}

void MenuController::shiftUp(HWND) {
    // The exchange clears the mark whatever happens next. If Shift with a key was refused and the
    // menu still waits, letting go of Shift does not bind Shift itself.
    if (!std::exchange(shiftAlone_, false) || !menu_.rebinding()) return;
    rebind(VK_SHIFT, std::nullopt);
}

void MenuController::button(HWND window, input::GamepadButton button) {
    if (menu_.rebinding()) {
        rebind(std::nullopt, button);
        return;
    }
    // The D-pad, A and B have fixed meanings here whatever they are bound to; another button
    // counts only if it is bound to the menu, and then closes it.
    std::optional<shell::MenuKey> menuKey;
    switch (button) {
        case input::GamepadButton::DpadUp: menuKey = shell::MenuKey::Up; break;
        case input::GamepadButton::DpadDown: menuKey = shell::MenuKey::Down; break;
        case input::GamepadButton::DpadLeft: menuKey = shell::MenuKey::Left; break;
        case input::GamepadButton::DpadRight: menuKey = shell::MenuKey::Right; break;
        case input::GamepadButton::A: menuKey = shell::MenuKey::Accept; break;
        case input::GamepadButton::B: menuKey = shell::MenuKey::Back; break;
        default:
            if (session_.map_.controlForButton(button) == Control::Menu) menuKey = shell::MenuKey::Close;
            break;
    }
    if (!menuKey) return;
    if (auto command = menu_.press(*menuKey)) run(window, *command);
}

// The menu must be waiting for a control, as its value is read unchecked. Callers pass either a
// key or a button and leave the other empty.
void MenuController::rebind(std::optional<WPARAM> key, std::optional<input::GamepadButton> button) {
    const auto control = static_cast<Control>(*menu_.rebinding());
    KeyRebinding::Result result = rebinding_.press(session_.map_, control, key, button);
    // The menu goes on waiting after a refusal, so the player can press again.
    if (!result.bound) {
        session_.report(result.text);
        return;
    }
    menu_.endRebinding();
    refresh();
    // The binding already holds in memory; keep is given the changed lines and returns the text to
    // report.
    session_.report(session_.settings_.keep(result.lines, result.text));
}

void MenuController::run(HWND window, const shell::MenuCommand& command) {
    using Kind = shell::MenuCommand::Kind;
    switch (command.kind) {
        case Kind::Resume:
            close();
            return;
        case Kind::Save:
            // The chosen slot becomes the session's current one, so the save and load keys use it
            // from now on.
            session_.slot_ = command.slot;
            saveQuickSlot(session_.emulator_->machine(), window, session_.slot_);
            refresh();
            return;
        case Kind::Load:
            session_.slot_ = command.slot;
            // A load that fails leaves the menu open and the machine stopped.
            if (session_.quickLoad(window)) close();
            return;
        case Kind::Reset:
            // The menu closes even when a script drives the board and the reset itself is left
            // out.
            close();
            if (!session_.scriptDrivesBoard()) session_.resetCpu(true);
            return;
        case Kind::Rebind:
            rebinding_.cancel();
            return;  // the next key or button going down
        case Kind::Video:
            session_.report(session_.settings_.setVideo(command.video));
            return;
        case Kind::Latency: {
            bool rewindChanged = false;
            const std::string text = session_.settings_.setLatency(
                command.latency.runAhead, command.latency.rewind, command.latency.rewindSeconds, &rewindChanged);
            // Storing the setting does not reach the running emulator, so it is told separately.
            session_.emulator_->setRunAhead(command.latency.runAhead);
            // A new length or off: the history starts again (off keeps nothing).
            if (rewindChanged) session_.rewind_.configure(session_.settings_.settings(), session_.reporter());
            session_.report(text);
            return;
        }
        case Kind::Volume:
        case Kind::Mute: {
            // Volume and mute are set together, so the one not being changed is passed on with its
            // present value.
            const shell::PlayerSettings& now = session_.settings_.settings();
            const std::string text = command.kind == Kind::Volume ? session_.settings_.setSound(command.volume, now.mute)
                                                                  : session_.settings_.setSound(now.volume, command.mute);
            // Read back from the settings rather than taken from the command, so the menu shows
            // what was really kept.
            menu_.setSound(session_.settings_.settings().volume, session_.settings_.settings().mute);
            session_.report(text);
            return;
        }
        case Kind::Quit:
            session_.postClose(window);
            return;
    }
}

void MenuController::whilePaused(HWND window) {
    // Commands reach the machine through the emulator, so without one the queue is left alone.
    if (session_.emulator_ == nullptr) return;
    while (auto command = menu_.takeQueued()) run(window, *command);
}
