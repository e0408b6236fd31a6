#include "app/program_session.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/app_platform.h"
#include "app/machine_picture.h"
#include "app/state_keys.h"
#include "board/board.h"
#include "emulator/emulator.h"
#include "input/key_names.h"
#include "machine/machine.h"
#include "platform/gamepad_messages.h"
#include "screenshot/png_screenshot.h"
#include "screenshot/screenshot_folder.h"
#include "shell/config_file_editor.h"
#include "state/quick_slot.h"

using namespace platform;
using input::Control;
using input::InputSource;

ProgramSession* appSession = nullptr;

namespace {

constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;  // a held key's repeat

// Besides the arrows and Escape, the keys that choose in the menu, whatever they are bound to.
constexpr WPARAM kEnterKey = 0x0D;
constexpr WPARAM kSpaceKey = 0x20;

void appPlatformPostClose(HWND window) {
    if (appPlatform != nullptr) appPlatform->windowSystem().PostMessageA(window, WM_CLOSE, 0, 0);
}

}  // namespace

ProgramSession::ProgramSession() : map_(input::InputMap::defaults()) {}

ProgramSession::~ProgramSession() = default;

void ProgramSession::setRecorder(std::unique_ptr<InputRecorder> recorder) {
    recorder_ = std::move(recorder);
    highScores_.setReplay(true);
}

void ProgramSession::setPlayback(std::vector<ScriptedKey> keys, std::string file) {
    highScores_.setReplay(true);
    player_ = std::make_unique<ScriptPlayer>(std::move(keys));
    playbackFile_ = std::move(file);
}

void ProgramSession::report(const std::string& text) const {
    if (reporter_) reporter_(text);
    else std::fprintf(stderr, "kelvoran: %s\n", text.c_str());
}

void ProgramSession::notify(const std::string& text) const {
    if (reporter_) reporter_(text);
}

bool ProgramSession::handleKey(HWND window, UINT message, WPARAM key, LPARAM lParam) {
    // The open menu has every key going down; letting go still counts below
    // (a board input held when it opened would be stuck down otherwise).
    if (menu_.isOpen() && message == WM_KEYDOWN && theMachine != nullptr) {
        menuKey(window, key, (lParam & kKeyWasDown) != 0);
        return false;
    }
    const std::optional<Control> control = map_.controlForKey(key);
    if (!control) return false;
    const bool down = message == WM_KEYDOWN;
    // The quit key works even before there is a machine.
    if (*control == Control::Quit) {
        if (!down) return false;
        appPlatformPostClose(window);
        return true;
    }
    if (theMachine == nullptr) return false;
    act(window, *control, down, down && (lParam & kKeyWasDown) != 0,
        InputSource{InputSource::Kind::Key, 0, static_cast<int32_t>(key)}, Origin::Player);
    return false;
}

void ProgramSession::handleGamepad(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GAMEPAD_ADDED) {
        notify("gamepad connected");
        return;
    }
    if (message == WM_GAMEPAD_REMOVED) notify("gamepad gone");
    if (theMachine == nullptr) return;
    const int32_t pad = gamepadOf(wParam);
    const int code = gamepadCodeOf(wParam);
    switch (message) {
        case WM_GAMEPAD_BUTTONDOWN:
        case WM_GAMEPAD_BUTTONUP: {
            if (code >= input::kGamepadButtonCount) return;
            if (message == WM_GAMEPAD_BUTTONDOWN && menu_.isOpen()) {
                menuButton(window, static_cast<input::GamepadButton>(code));
                return;
            }
            const std::optional<Control> control = map_.controlForButton(static_cast<input::GamepadButton>(code));
            if (!control) return;
            const bool down = message == WM_GAMEPAD_BUTTONDOWN;
            if (*control == Control::Quit) {
                if (down) appPlatformPostClose(window);
                return;
            }
            act(window, *control, down, false, InputSource{InputSource::Kind::PadButton, pad, code}, Origin::Player);
            return;
        }
        case WM_GAMEPAD_AXIS: {
            if (code > static_cast<int>(input::StickAxis::Y) || scriptDrivesBoard()) return;
            const bool wasHeld[4] = {state_.held(Control::Up), state_.held(Control::Left), state_.held(Control::Right),
                                     state_.held(Control::Down)};
            std::set<Control> changed;
            // While paused the stick can let go of a direction but not take one.
            state_.moveStick(pad, static_cast<input::StickAxis>(code), static_cast<int>(lParam), map_.deadZone(),
                             !paused_, &changed);
            for (Control direction : changed) syncBoardInput(direction, wasHeld[static_cast<int>(direction)]);
            return;
        }
        case WM_GAMEPAD_REMOVED: {
            bool wasHeld[input::kControlCount] = {};
            for (int c = 0; c < input::kControlCount; ++c) wasHeld[c] = state_.held(static_cast<Control>(c));
            std::set<Control> changed;
            state_.dropDevice(pad, &changed);
            for (Control control : changed) {
                if (input::isBoardInput(control)) syncBoardInput(control, wasHeld[static_cast<int>(control)]);
                else if (control == Control::Turbo && !state_.held(Control::Turbo)) act(window, control, false, false, {}, Origin::Player);
            }
            return;
        }
        default:
            return;
    }
}

void ProgramSession::act(HWND window, Control control, bool down, bool repeat, InputSource source, Origin origin) {
    Machine& machine = *theMachine;
    const bool fromPlayer = origin == Origin::Player;
    if (input::isBoardInput(control) || control == Control::Reset) {
        if (fromPlayer && scriptDrivesBoard()) return;
    }
    // While paused only pause, quit and the state keys act, and letting go of
    // a key still counts (it would be stuck down otherwise).
    const bool pauseProof = control == Control::Pause || control == Control::Save || control == Control::Load ||
                            control == Control::SlotDown || control == Control::SlotUp ||
                            control == Control::VolumeDown || control == Control::VolumeUp || control == Control::Mute ||
                            control == Control::Menu || control == Control::FrameAdvance;
    if (paused_ && down && !pauseProof) return;

    if (input::isBoardInput(control)) {
        const bool wasHeld = state_.held(control);
        if (down) state_.press(control, source);
        else state_.release(control, source);
        syncBoardInput(control, wasHeld);
        return;
    }
    switch (control) {
        case Control::Reset:
            if (down) resetCpu(!repeat);  // every repeat resets again
            return;
        case Control::Turbo: {
            if (down) state_.press(control, source);
            else state_.release(control, source);
            // Letting go of the key always gives the normal frame period back.
            if (down) machine.turboOn();
            else if (!state_.held(control)) machine.turboOff();
            const bool held = state_.held(control);
            if (held != turboHeld_) {
                record(Control::Turbo, held);
                notify(held ? "turbo on" : "turbo off");
            }
            turboHeld_ = held;
            return;
        }
        case Control::Pause:
            if (down && !repeat) togglePause();
            return;
        case Control::Screenshot:
            if (down && !repeat) takeScreenshot();
            return;
        case Control::Save:
            if (down && !repeat) saveQuickSlot(machine, window, slot_);
            return;
        case Control::SlotDown:
        case Control::SlotUp:
            if (down) stepSlot(window, control == Control::SlotUp ? 1 : -1);  // a held key keeps stepping
            return;
        case Control::Load:
            if (down && !repeat) quickLoad(window);
            return;
        case Control::VolumeDown:
        case Control::VolumeUp:
            if (down) changeSound(control);  // a held key keeps stepping
            return;
        case Control::Mute:
            if (down && !repeat) changeSound(control);
            return;
        case Control::Quit:
            if (down) appPlatformPostClose(window);
            return;
        case Control::Rewind:
            holdRewind(down, repeat);
            return;
        case Control::Menu:
            if (down && !repeat && fromPlayer && menuAvailable_) openMenu(window);
            return;
        case Control::FrameAdvance:
            if (down && paused_ && !menu_.isOpen()) frameAdvance_ = true;  // a held key keeps stepping
            return;
        default:
            return;
    }
}

void ProgramSession::resetCpu(bool told) {
    highScores_.beforeReset(emulator_->machine());
    emulator_->reset();
    record(Control::Reset, true);
    if (told) notify("CPU reset");
}

bool ProgramSession::quickLoad(HWND window) {
    // The run is being written down or played back frame by frame; a load
    // would put the machine where the script cannot follow.
    if (recorder_ || scriptDrivesBoard()) {
        const std::string name = "slot " + std::to_string(slot_);
        showStateMessage(window, name + ": state not loaded: not while " + scriptedRun(),
                         name + ": state not loaded");
        return false;
    }
    if (!loadQuickSlot(*theMachine, window, slot_)) return false;
    syncHeldBoardInputs();
    return true;
}

// The input bytes came back as they were at the save; what is held now counts.
void ProgramSession::syncHeldBoardInputs() {
    for (int c = 0; c < input::kControlCount; ++c) {
        const auto control = static_cast<Control>(c);
        if (input::isBoardInput(control)) syncBoardInput(control, state_.held(control));
    }
}

void ProgramSession::holdRewind(bool down, bool repeat) {
    if (down && (recorder_ || scriptDrivesBoard())) {
        if (!repeat)
            report("not rewound: not while " + scriptedRun());
        return;
    }
    if (down && !rewind_.enabled()) {
        if (!repeat) report("not rewound: rewind is off");
        return;
    }
    if (down == rewind_.rewinding()) return;
    rewind_.setHeld(down);
    // Silent while stepping back: the last sound is not held on.
    if (soundVolumeSink_) soundVolumeSink_(down ? 0 : settings_.audibleVolume());
    if (!down) syncHeldBoardInputs();
}

void ProgramSession::setEmulator(Emulator* emulator) {
    emulator_ = emulator;
    if (emulator_ != nullptr) emulator_->setRunAhead(settings_.runAhead);
}

bool ProgramSession::runFrame() {
    Emulator& core = *emulator_;
    if (debugging_) return core.runFrameAlone();
    if (rewind_.rewinding()) {
        const bool shown = rewind_.stepBack(core, reporter());
        if (!rewind_.enabled() && soundVolumeSink_) soundVolumeSink_(settings_.audibleVolume());
        return shown;
    }
    // A recording or a playback cannot follow a step back: nothing is kept.
    if (!recorder_ && !scriptDrivesBoard()) rewind_.keep(core, reporter());
    return core.runFrame();
}

void ProgramSession::setPlayerSettings(const shell::PlayerSettings& settings, std::string configPath) {
    rewind_.configure(settings, reporter());
    if (emulator_ != nullptr) emulator_->setRunAhead(settings.runAhead);
    settings_ = settings;
    configPath_ = std::move(configPath);
    if (soundVolumeSink_) soundVolumeSink_(settings_.audibleVolume());
}

void ProgramSession::setSoundVolumeSink(std::function<void(int)> sink, bool soundOffForRun) {
    soundVolumeSink_ = std::move(sink);
    soundOffForRun_ = soundOffForRun;
    if (soundVolumeSink_) soundVolumeSink_(settings_.audibleVolume());
}

// A volume key also ends a mute: the player wants to hear the new level.
void ProgramSession::changeSound(Control control) {
    const shell::PlayerSettings before = settings_;
    if (control == Control::Mute) {
        settings_.mute = !settings_.mute;
    } else {
        settings_.stepVolume(control == Control::VolumeUp ? 1 : -1);
        settings_.mute = false;
    }
    applySound(before);
}

void ProgramSession::applySound(const shell::PlayerSettings& before) {
    if (soundVolumeSink_) soundVolumeSink_(settings_.audibleVolume());
    menu_.setSound(settings_.volume, settings_.mute);

    std::string text = settings_.mute ? "sound muted" : "volume " + std::to_string(settings_.volume) + " %";
    if (soundOffForRun_) text += " (no sound in this run: --mute)";
    std::vector<shell::SettingLine> lines;
    if (settings_.volume != before.volume) lines.push_back({shell::kVolumeSetting, shell::volumeValue(settings_.volume)});
    if (settings_.mute != before.mute) lines.push_back({shell::kMuteSetting, shell::muteValue(settings_.mute)});
    keepSettings(lines, text);
}

void ProgramSession::keepSettings(const std::vector<shell::SettingLine>& lines, std::string text) {
    std::string error;
    bool kept = true;
    if (configPath_.empty()) {
        kept = false;
        error = "no config file: neither XDG_CONFIG_HOME nor HOME is set";
    }
    for (const shell::SettingLine& line : lines) {
        if (!kept) break;
        kept = shell::storeIniValue(configPath_, line.name.section, line.name.key, line.value, &error);
    }
    if (!kept) text += "; not kept for the next run: " + error;
    report(text);
}

void ProgramSession::setVideoSink(std::function<void(const shell::VideoSettings&)> sink, int largestScale) {
    videoSink_ = std::move(sink);
    largestScale_ = largestScale;
}

void ProgramSession::refreshMenu() {
    std::vector<shell::MenuSlot> slots;
    if (theMachine != nullptr) {
        for (const QuickSlotInfo& info : quickSlotInfos(*theMachine)) {
            // Its row has room for the time alone ("slot 3: saved " left out); the
            // whole line goes under the list.
            const std::string text = describeQuickSlot(info);
            const std::string number = std::to_string(info.slot) + ": ";
            std::string label = number + (!info.used ? "empty" : info.usable ? "" : "unusable");
            if (info.usable) label += text.substr(std::min(text.size(), text.find(": saved ") + 8));
            slots.push_back({label, text, info.picture.string(), info.used, info.usable});
        }
    }
    menu_.setSlots(std::move(slots));
    std::vector<shell::MenuBinding> bindings;
    for (int c = 0; c < input::kControlCount; ++c) {
        const auto control = static_cast<Control>(c);
        std::string keys;
        for (WPARAM key : map_.keysFor(control)) keys += (keys.empty() ? "" : ", ") + input::keyName(key);
        std::string buttons;
        for (input::GamepadButton button : map_.buttonsFor(control))
            buttons += (buttons.empty() ? "" : ", ") + std::string(input::gamepadButtonName(button));
        bindings.push_back({std::string(input::controlName(control)), keys.empty() ? "-" : keys,
                            buttons.empty() ? "-" : buttons});
    }
    menu_.setBindings(std::move(bindings));
    menu_.setVideo(settings_.video, largestScale_);
    menu_.setSound(settings_.volume, settings_.mute);
    menu_.setLatency({settings_.runAhead, settings_.rewind, settings_.rewindSeconds});
}

void ProgramSession::openMenu(HWND) {
    refreshMenu();
    menu_.open();
    // Silent while it is open; the player's own pause already is.
    if (!paused_) theMachine->pause();
}

void ProgramSession::closeMenu() {
    if (menu_.isOpen()) menu_.close();
    if (!paused_) theMachine->resume();
}

void ProgramSession::menuKey(HWND window, WPARAM key, bool repeat) {
    if (menu_.rebinding()) {
        if (repeat) return;
        if (key == VK_ESCAPE) {
            rebinding_.cancel();
            menu_.endRebinding();
        } else {
            rebind(key, std::nullopt);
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
            if (map_.controlForKey(key) == Control::Menu) menuKey = shell::MenuKey::Close;
            break;
    }
    if (!menuKey || (repeat && (*menuKey == shell::MenuKey::Accept || *menuKey == shell::MenuKey::Back ||
                                *menuKey == shell::MenuKey::Close)))
        return;
    if (auto command = menu_.press(*menuKey)) runMenuCommand(window, *command);
}

void ProgramSession::menuButton(HWND window, input::GamepadButton button) {
    if (menu_.rebinding()) {
        rebind(std::nullopt, button);
        return;
    }
    std::optional<shell::MenuKey> menuKey;
    switch (button) {
        case input::GamepadButton::DpadUp: menuKey = shell::MenuKey::Up; break;
        case input::GamepadButton::DpadDown: menuKey = shell::MenuKey::Down; break;
        case input::GamepadButton::DpadLeft: menuKey = shell::MenuKey::Left; break;
        case input::GamepadButton::DpadRight: menuKey = shell::MenuKey::Right; break;
        case input::GamepadButton::A: menuKey = shell::MenuKey::Accept; break;
        case input::GamepadButton::B: menuKey = shell::MenuKey::Back; break;
        default:
            if (map_.controlForButton(button) == Control::Menu) menuKey = shell::MenuKey::Close;
            break;
    }
    if (!menuKey) return;
    if (auto command = menu_.press(*menuKey)) runMenuCommand(window, *command);
}

void ProgramSession::rebind(std::optional<WPARAM> key, std::optional<input::GamepadButton> button) {
    const auto control = static_cast<Control>(*menu_.rebinding());
    KeyRebinding::Result result = rebinding_.press(map_, control, key, button);
    if (!result.bound) {
        report(result.text);
        return;
    }
    menu_.endRebinding();
    refreshMenu();
    keepSettings(result.lines, result.text);
}

void ProgramSession::runMenuCommand(HWND window, const shell::MenuCommand& command) {
    using Kind = shell::MenuCommand::Kind;
    Machine& machine = *theMachine;
    switch (command.kind) {
        case Kind::Resume:
            closeMenu();
            return;
        case Kind::Save:
            slot_ = command.slot;
            saveQuickSlot(machine, window, slot_);
            refreshMenu();
            return;
        case Kind::Load:
            slot_ = command.slot;
            if (quickLoad(window)) closeMenu();
            return;
        case Kind::Reset:
            closeMenu();
            if (!scriptDrivesBoard()) resetCpu(true);
            return;
        case Kind::Rebind:
            rebinding_.cancel();
            return;  // the next key or button going down
        case Kind::Video: {
            const shell::VideoSettings before = settings_.video;
            settings_.video = command.video;
            if (videoSink_) videoSink_(settings_.video);
            const shell::VideoSettings& video = settings_.video;
            // Only what changed: a --window run keeps the file's own choice.
            const std::vector<shell::SettingLine> was = shell::videoLines(before);
            std::vector<shell::SettingLine> changed;
            for (const shell::SettingLine& line : shell::videoLines(video)) {
                const auto old = std::ranges::find_if(was, [&](const shell::SettingLine& other) {
                    return std::string_view(other.name.key) == line.name.key;
                });
                if (old == was.end() || old->value != line.value) changed.push_back(line);
            }
            const std::string text =
                std::string(video.window ? "window" : "full screen") + ", scale " +
                (video.scale == 0 ? std::string("largest") : std::to_string(video.scale)) + ", frame-rate line " +
                (video.frameRateLine ? "on" : "off") + ", scanlines " + (video.scanlines ? "on" : "off") +
                ", vsync " + (video.vsync ? "on" : "off");
            keepSettings(changed, text);
            return;
        }
        case Kind::Latency: {
            const shell::PlayerSettings before = settings_;
            settings_.runAhead = command.latency.runAhead;
            settings_.rewind = command.latency.rewind;
            settings_.rewindSeconds = command.latency.rewindSeconds;
            if (emulator_ != nullptr) emulator_->setRunAhead(settings_.runAhead);
            // A new length or off: the history starts again (off keeps nothing).
            if (settings_.rewind != before.rewind || settings_.rewindSeconds != before.rewindSeconds)
                rewind_.configure(settings_, reporter());
            std::vector<shell::SettingLine> changed;
            if (settings_.runAhead != before.runAhead)
                changed.push_back({shell::kRunAheadSetting, std::to_string(settings_.runAhead)});
            if (settings_.rewind != before.rewind)
                changed.push_back({shell::kRewindSetting, shell::switchValue(settings_.rewind)});
            if (settings_.rewindSeconds != before.rewindSeconds)
                changed.push_back({shell::kRewindSecondsSetting, std::to_string(settings_.rewindSeconds)});
            keepSettings(changed, "run-ahead " + std::to_string(settings_.runAhead) + " frames, rewind " +
                                      (settings_.rewind ? "on, " + std::to_string(settings_.rewindSeconds) + " s"
                                                        : std::string("off")));
            return;
        }
        case Kind::Volume:
        case Kind::Mute: {
            const shell::PlayerSettings before = settings_;
            if (command.kind == Kind::Volume) settings_.volume = command.volume;
            else settings_.mute = command.mute;
            applySound(before);
            return;
        }
        case Kind::Quit:
            appPlatformPostClose(window);
            return;
    }
}

void ProgramSession::whilePaused(HWND window) {
    if (theMachine == nullptr) return;
    while (auto command = menu_.takeQueued()) runMenuCommand(window, *command);
}

// Round and round: from 9 up is 0 again, from 0 down is 9.
void ProgramSession::stepSlot(HWND window, int step) {
    slot_ = (slot_ + step + state::kQuickSlotCount) % state::kQuickSlotCount;
    const std::string line = describeQuickSlot(quickSlotInfo(*theMachine, slot_));
    showStateMessage(window, line, line);
}

void ProgramSession::syncBoardInput(Control control, bool wasHeld) {
    const bool held = state_.held(control);
    // Written every time, so a key let go that was never seen going down
    // still leaves its bit set.
    input::applyBoardInput(theMachine->board->memory, control, held);
    if (held != wasHeld) record(control, held);
}

void ProgramSession::togglePause() {
    paused_ = !paused_;
    if (pauseListener_) pauseListener_(paused_);
    if (paused_) {
        theMachine->pause();
        report("paused (P goes on)");
    } else {
        theMachine->resume();
    }
}

void ProgramSession::takeScreenshot() {
    if (screenshotFolder_.empty()) return;
    std::string error;
    const std::optional<std::string> path = screenshot::createNextScreenshotFile(screenshotFolder_, &error);
    if (path && writeMachinePicture(*theMachine, *path, &error)) {
        report("screenshot saved to " + *path + " (after frame " + std::to_string(framesRun_) + ")");
        return;
    }
    if (path) std::remove(path->c_str());
    report("screenshot not saved: " + error);
}

bool ProgramSession::beforeFrame(HWND window) {
    if (betweenFrames_) betweenFrames_();
    if (!player_ || theMachine == nullptr) return true;
    if (!playbackStarted_) {
        playbackStarted_ = true;
        notify(playbackFile_.empty() ? "playback started" : "playing back " + playbackFile_);
    }
    bool quit = false;
    player_->deliverBefore(framesRun_, [&](Control control, bool down) {
        if (control == Control::Quit) {
            if (down) quit = true;
            return;
        }
        act(window, control, down, false, InputSource{InputSource::Kind::Script, 0, static_cast<int32_t>(control)},
            Origin::Script);
    });
    if (quit) {
        appPlatformPostClose(window);
        return false;
    }
    if (player_->finished() && !playbackAnnounced_) {
        playbackAnnounced_ = true;
        report("playback finished before frame " + std::to_string(framesRun_) + "; the controls are yours");
    }
    return true;
}

void ProgramSession::afterFrame() {
    ++framesRun_;
    if (theMachine != nullptr) highScores_.afterFrame(*theMachine, reporter());
    if (framesRun_ != 1 || !recorder_) return;
    recorder_->putInPlace();
    if (recorder_->failure().empty()) notify("recording to " + recorder_->path());
    reportRecordingFailure();
}

void ProgramSession::record(Control control, bool down) {
    if (!recorder_) return;
    recorder_->record(framesRun_, control, down);
    reportRecordingFailure();
}

void ProgramSession::reportRecordingFailure() {
    if (recordingFailed_ || recorder_->failure().empty()) return;
    // The run goes on; the exit code tells the recording is incomplete.
    recordingFailed_ = true;
    report(recorder_->failure());
}

void ProgramSession::finish() {
    if (finishListener_) finishListener_();
    if (theMachine != nullptr) highScores_.finish(*theMachine, reporter());
    if (!recorder_) return;
    recorder_->finish(framesRun_);
    reportRecordingFailure();
    recorder_.reset();
}
