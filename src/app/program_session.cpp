/*
 * Runs the player's side of a session: it turns keys, gamepad events and scripted input into
 * controls, and controls into changes to the machine, the settings and the files. Player and
 * script meet in one dispatcher, and board inputs pass from there through one function that writes
 * the board and records changes. Around a frame the order is beforeFrame, runFrame, afterFrame,
 * and the shared frame count numbers recorded and played back input. Whatever breaks the sequence
 * of frames, such as a reset or a load, also marks a break in the rewind history. finish ends
 * clips and the recording and comes last.
 */
#include "app/program_session.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/app_platform.h"
#include "app/clip_recording.h"
#include "app/last_seconds_clip.h"
#include "app/machine_picture.h"
#include "app/state_keys.h"
#include "board/board.h"
#include "board/board_inputs.h"
#include "emulator/emulator.h"
#include "input/key_names.h"
#include "machine/machine.h"
#include "platform/gamepad_messages.h"
#include "platform/picture_size.h"
#include "platform/soft/soft_sound_system.h"
#include "platform/soft/sound_tap.h"
#include "screenshot/png_screenshot.h"
#include "screenshot/screenshot_folder.h"
#include "shell/config_file_editor.h"
#include "state/quick_slot.h"

using namespace platform;
using input::Control;
using input::InputSource;

// Null outside a run: runSession sets it before the loop and clears it afterwards.
ProgramSession* appSession = nullptr;

// The menu controller just stores the reference here, so it may be given a session still being
// built.
ProgramSession::ProgramSession() : map_(input::InputMap::defaults()), menu_(*this) {}

// Asks for the close with a message instead of ending anything here; without a platform nothing
// happens.
void ProgramSession::postClose(HWND window) const {
    if (appPlatform != nullptr) appPlatform->windowSystem().PostMessageA(window, WM_CLOSE, 0, 0);
}

ProgramSession::~ProgramSession() = default;

// For the high scores a recorded run counts as a replay, just as a played back one does.
void ProgramSession::setRecorder(std::unique_ptr<InputRecorder> recorder) {
    recorder_ = std::move(recorder);
    highScores_.setReplay(true);
}

void ProgramSession::setPlayback(std::vector<ScriptedKey> keys, std::string file, PlaybackStep step, int64_t end) {
    highScores_.setReplay(true);
    player_ = std::make_unique<ScriptPlayer>(std::move(keys));
    playbackFile_ = std::move(file);
    playbackStep_ = std::move(step);
    playbackEnd_ = end;
}

void ProgramSession::report(const std::string& text) const {
    if (reporter_) reporter_(text);
    else std::fprintf(stderr, "kelvoran: %s\n", text.c_str());
}

// For lines that may be lost: unlike report, it does not fall back on stderr.
void ProgramSession::notify(const std::string& text) const {
    if (reporter_) reporter_(text);
}

// Returns true only when the quit key goes down. Events pass the open menu first, then the key
// map, then act.
bool ProgramSession::handleKey(HWND window, UINT message, WPARAM key, LPARAM lParam) {
    const bool down = message == WM_KEYDOWN;
    // Followed before any early return, so it is right with the menu open and before there is a
    // machine.
    if (key == VK_SHIFT) shiftHeld_ = down;
    // The open menu has every key going down; letting go still counts below
    // (a board input held when it opened would be stuck down otherwise).
    if (menu_.isOpen() && emulator_ != nullptr) {
        if (down) {
            menu_.key(window, key, (lParam & kKeyWasDown) != 0, shiftHeld_);
            return false;
        }
        if (key == VK_SHIFT) menu_.shiftUp(window);
    }
    // A key comes up as the control it went down as, Shift let go first or not.
    std::optional<Control> control = map_.controlForPress(key, shiftHeld_);
    if (down) {
        // Remembers what the press meant. If Shift with a key loads a state and Shift comes up
        // first, the key's release would look like the plain key; the stored control is released
        // instead. A press bound to nothing clears an older entry.
        if (control) keysDown_[key] = *control;
        else keysDown_.erase(key);
    } else if (const auto wentDown = keysDown_.find(key); wentDown != keysDown_.end()) {
        control = wentDown->second;
        keysDown_.erase(wentDown);
    }
    if (!control) return false;
    // The quit key works even before there is a machine.
    if (*control == Control::Quit) {
        if (!down) return false;
        postClose(window);
        return true;
    }
    if (emulator_ == nullptr) return false;
    // The source names the key, so two keys bound to one control are told apart when one comes up.
    act(window, *control, down, down && (lParam & kKeyWasDown) != 0,
        InputSource{InputSource::Kind::Key, 0, static_cast<int32_t>(key)}, Origin::Player);
    return false;
}

void ProgramSession::handleGamepad(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GAMEPAD_ADDED) {
        notify("gamepad connected");
        return;
    }
    // Does not return: what the pad was holding is let go further down.
    if (message == WM_GAMEPAD_REMOVED) notify("gamepad gone");
    if (emulator_ == nullptr) return;
    const int32_t pad = gamepadOf(wParam);
    const int code = gamepadCodeOf(wParam);
    switch (message) {
        case WM_GAMEPAD_BUTTONDOWN:
        case WM_GAMEPAD_BUTTONUP: {
            // Codes past the known buttons are dropped before the cast to the enum.
            if (code >= input::kGamepadButtonCount) return;
            // Only presses go to the menu. Releases go on to act, so a button held when the menu
            // opened is still let go.
            if (message == WM_GAMEPAD_BUTTONDOWN && menu_.isOpen()) {
                menu_.button(window, static_cast<input::GamepadButton>(code));
                return;
            }
            const std::optional<Control> control = map_.controlForButton(static_cast<input::GamepadButton>(code));
            if (!control) return;
            const bool down = message == WM_GAMEPAD_BUTTONDOWN;
            if (*control == Control::Quit) {
                if (down) postClose(window);
                return;
            }
            act(window, *control, down, false, InputSource{InputSource::Kind::PadButton, pad, code}, Origin::Player);
            return;
        }
        case WM_GAMEPAD_AXIS: {
            if (code > static_cast<int>(input::StickAxis::Y) || scriptDrivesBoard()) return;
            // Read before the stick moves. The loop below indexes this by the control's value, so
            // the order here must stay that of the first four controls.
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
            // Taken before the device is dropped, because afterwards there is no telling what had
            // been held.
            bool wasHeld[input::kControlCount] = {};
            for (int c = 0; c < input::kControlCount; ++c) wasHeld[c] = state_.held(static_cast<Control>(c));
            std::set<Control> changed;
            state_.dropDevice(pad, &changed);
            // A pad that has gone sends no releases. Board inputs are brought up to date directly;
            // turbo goes through act, so the machine's speed and the recording follow as well.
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

// Carries out one control for the player or the script. The emulator must exist. Quit is caught by
// the callers beforehand, which is why it need not be among the controls that work while paused.
void ProgramSession::act(HWND window, Control control, bool down, bool repeat, InputSource source, Origin origin) {
    Machine& machine = emulator_->machine();
    const bool fromPlayer = origin == Origin::Player;
    if (input::isBoardInput(control) || control == Control::Reset) {
        // Releases are ignored as well as presses, so the player cannot disturb the script's
        // inputs.
        if (fromPlayer && scriptDrivesBoard()) return;
    }
    // While paused only pause, quit and the state keys act, and letting go of
    // a key still counts (it would be stuck down otherwise).
    const bool pauseProof = control == Control::Pause || control == Control::Save || control == Control::Load ||
                            control == Control::SlotDown || control == Control::SlotUp ||
                            control == Control::VolumeDown || control == Control::VolumeUp || control == Control::Mute ||
                            control == Control::Menu || control == Control::FrameAdvance || control == Control::Clip ||
                            control == Control::LastClip;
    if (paused_ && down && !pauseProof) return;

    if (input::isBoardInput(control)) {
        // Read before the change, so that syncBoardInput can tell a real change from a second key
        // on the same control.
        const bool wasHeld = state_.held(control);
        if (down) state_.press(control, source);
        else state_.release(control, source);
        syncBoardInput(control, wasHeld);
        return;
    }
    switch (control) {
        case Control::Reset:
            // Only the first reset of a held key is announced.
            if (down) resetCpu(!repeat);  // every repeat resets again
            return;
        case Control::Turbo: {
            if (down) state_.press(control, source);
            else state_.release(control, source);
            // Letting go of the key always gives the normal frame period back.
            if (down) machine.turboOn();
            else if (!state_.held(control)) machine.turboOff();
            const bool held = state_.held(control);
            // Repeats and a second turbo key change nothing here, so the recording and the
            // messages get one entry for each real change.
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
        case Control::Clip:
            if (down && !repeat) toggleClip();
            return;
        case Control::LastClip:
            if (down && !repeat) saveLastSeconds();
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
            if (down) postClose(window);
            return;
        case Control::Rewind:
            holdRewind(down, repeat);
            return;
        case Control::Menu:
            // A script cannot open the menu, nor can a player in a program that does not draw it.
            if (down && !repeat && fromPlayer && menu_.available()) menu_.open();
            return;
        case Control::FrameAdvance:
            // Only leaves a request; no frame is run from here.
            if (down && paused_ && !menu_.isOpen()) frameAdvance_ = true;  // a held key keeps stepping
            return;
        default:
            return;
    }
}

void ProgramSession::resetCpu(bool told) {
    // The high scores see the machine before the reset changes it.
    highScores_.beforeReset(emulator_->machine());
    emulator_->reset();
    rewind_.markBreak();
    record(Control::Reset, true);
    if (told) notify("CPU reset");
}

// Returns true only if the state was loaded; the menu closes on that.
bool ProgramSession::quickLoad(HWND window) {
    // The run is being written down or played back frame by frame; a load
    // would put the machine where the script cannot follow.
    if (recorder_ || scriptDrivesBoard()) {
        const std::string name = "slot " + std::to_string(slot_);
        const std::string refused = ": state not loaded: not while " + scriptedRun();
        showStateMessage(window, name + refused, name + ": state not loaded", "Slot " + std::to_string(slot_) + refused);
        return false;
    }
    if (!loadQuickSlot(emulator_->machine(), window, slot_)) return false;
    // The loaded state does not follow from the frames kept so far, so rewinding must not run
    // across this point.
    rewind_.markBreak();
    syncHeldBoardInputs();
    return true;
}

// The input bytes came back as they were at the save; what is held now counts.
void ProgramSession::syncHeldBoardInputs() {
    for (int c = 0; c < input::kControlCount; ++c) {
        const auto control = static_cast<Control>(c);
        // The same value is passed as before and now, so the board is written but nothing is
        // recorded.
        if (input::isBoardInput(control)) syncBoardInput(control, state_.held(control));
    }
}

void ProgramSession::holdRewind(bool down, bool repeat) {
    // Only presses are refused; a release goes on, so rewinding can always be ended.
    if (down && (recorder_ || scriptDrivesBoard())) {
        if (!repeat)
            report("not rewound: not while " + scriptedRun());
        return;
    }
    if (down && !rewind_.enabled()) {
        if (!repeat) report("not rewound: rewind is off");
        return;
    }
    // Key repeats end here, and so does the release of a press that was refused.
    if (down == rewind_.rewinding()) return;
    rewind_.setHeld(down);
    // Silent while stepping back: the last sound is not held on.
    settings_.silence(down);
    // The machine is back in an older frame with that frame's inputs, so the controls held now are
    // written over them.
    if (!down) syncHeldBoardInputs();
}

void ProgramSession::setEmulator(Emulator* emulator) {
    emulator_ = emulator;
    // Settings may arrive before the emulator does, so the run-ahead is handed over here as well
    // as in setPlayerSettings.
    if (emulator_ != nullptr) emulator_->setRunAhead(settings_.settings().runAhead);
}

// A clip that is stopping no longer counts and takes no more frames.
bool ProgramSession::clipRecording() const { return clip_ && !clip_->stopping(); }

Machine* ProgramSession::machine() const { return emulator_ != nullptr ? &emulator_->machine() : nullptr; }

// Runs one frame in one of three ways: for the debugger, as a step back while rewinding, or
// normally. The debugger comes first, so nothing is rewound while it holds the machine. The
// emulator must exist.
bool ProgramSession::runFrame() {
    Emulator& core = *emulator_;
    if (debugging_) {
        // The debugger may change anything between its frames.
        rewind_.markBreak();
        return core.runFrameAlone();
    }
    if (rewind_.rewinding()) {
        const bool shown = rewind_.stepBack(core, reporter());
        // Rewind can turn out switched off after a step; the silence that holdRewind began is then
        // lifted here.
        if (!rewind_.enabled()) settings_.silence(false);
        return shown;
    }
    // A recording or a playback cannot follow a step back: nothing is kept.
    if (!recorder_ && !scriptDrivesBoard()) rewind_.keep(core, reporter());
    return core.runFrame();
}

void ProgramSession::setPlayerSettings(const shell::PlayerSettings& settings, std::string configPath) {
    rewind_.configure(settings, reporter());
    if (emulator_ != nullptr) emulator_->setRunAhead(settings.runAhead);
    settings_.set(settings, std::move(configPath));
}

void ProgramSession::changeSound(Control control) {
    const std::string text = settings_.stepSound(control);
    // The menu keeps its own copy of the volume and would go on showing the old one.
    menu_.menu().setSound(settings_.settings().volume, settings_.settings().mute);
    report(text);
}









// Round and round: from 9 up is 0 again, from 0 down is 9.
void ProgramSession::stepSlot(HWND window, int step) {
    // The count is added because the remainder of a negative number is negative in C++: from slot
    // 0 down, (0 - 1 + 10) % 10 gives 9.
    slot_ = (slot_ + step + state::kQuickSlotCount) % state::kQuickSlotCount;
    const QuickSlotInfo info = quickSlotInfo(emulator_->machine(), slot_);
    const std::string line = describeQuickSlot(info);
    showStateMessage(window, line, line, summarizeQuickSlot(info));
}

// wasHeld is the state before the change, which the caller has to read in time.
void ProgramSession::syncBoardInput(Control control, bool wasHeld) {
    const bool held = state_.held(control);
    // Written every time, so a key let go that was never seen going down
    // still leaves its bit set.
    emulator_->setInput(control, held);
    // With two keys on one direction, the second press and the first release leave held as it was
    // and are not recorded.
    if (held != wasHeld) record(control, held);
}

// paused_ stands for the player's own pause. The menu stops the machine without setting it, and so
// knows on closing whether to resume.
void ProgramSession::togglePause() {
    paused_ = !paused_;
    if (pauseListener_) pauseListener_(paused_);
    if (paused_) {
        emulator_->machine().pause();
        report("paused (P goes on)");
    } else {
        emulator_->machine().resume();
    }
}

void ProgramSession::takeScreenshot() {
    if (screenshotFolder_.empty()) return;
    std::string error;
    const std::optional<std::string> path = screenshot::createNextScreenshotFile(screenshotFolder_, &error);
    if (path && writeMachinePicture(emulator_->machine(), *path, &error)) {
        report("screenshot saved to " + *path + " (after frame " + std::to_string(framesRun_) + ")");
        return;
    }
    // The name was already taken by creating the file, so a picture that fails would leave a
    // useless file behind.
    if (path) std::remove(path->c_str());
    report("screenshot not saved: " + error);
}

// Returns false when the frame must not be run because the program is closing. The hook between
// frames runs first, with or without a playback.
bool ProgramSession::beforeFrame(HWND window) {
    if (betweenFrames_) betweenFrames_();
    if (!player_ || emulator_ == nullptr) return true;
    if (!playbackStarted_) {
        playbackStarted_ = true;
        notify(playbackFile_.empty() ? "playback started" : "playing back " + playbackFile_);

    }
    // Checked before this frame's input is delivered, so a playback that cannot go on presses
    // nothing more.
    if (std::string why; playbackStep_ && !playbackStep_(*emulator_, framesRun_, &why)) {
        report(why + "; nothing more is played back");
        postClose(window);
        return false;
    }
    bool quit = false;
    // Delivers what is due before the coming frame. A quit is only noted, so the other input of
    // the same frame is still delivered.
    player_->deliverBefore(framesRun_, [&](Control control, bool down) {
        if (control == Control::Quit) {
            if (down) quit = true;
            return;
        }
        act(window, control, down, false, InputSource{InputSource::Kind::Script, 0, static_cast<int32_t>(control)},
            Origin::Script);
    });
    if (quit) {
        postClose(window);
        return false;
    }
    // Said once, at the first frame the script no longer drives.
    if (!scriptDrivesBoard() && !playbackAnnounced_) {
        playbackAnnounced_ = true;
        report("playback finished before frame " + std::to_string(framesRun_) + "; the controls are yours");
    }
    return true;
}

// The count goes up first and is then corrected if the debugger went back, so the clip, the scores
// and the recording below see the final number.
void ProgramSession::afterFrame() {
    ++framesRun_;
    if (const int64_t back = framesGoneBack_ ? framesGoneBack_() : 0; back > 0) followBack(back);
    if (clipRecording()) addClipFrame();
    pollClip();
    // The saved scores written into memory do not follow from the frames.
    if (emulator_ != nullptr && highScores_.afterFrame(emulator_->machine(), reporter())) rewind_.markBreak();
    // Done after the first frame. The count can come to 1 again after going back, and inPlace
    // keeps the step from being repeated.
    if (framesRun_ != 1 || !recorder_ || recorder_->inPlace()) return;
    recorder_->putInPlace();
    if (recorder_->failure().empty()) notify("recording to " + recorder_->path());
    reportRecordingFailure();
}

// With 101 frames counted and 5 gone back, the count becomes 96 and the frame run again is number
// 95. Recorded input after frame 95 is dropped, and the script continues from frame 96.
void ProgramSession::followBack(int64_t frames) {
    framesRun_ -= frames;
    const int64_t frame = framesRun_ - 1;  // the frame run again, from the inputs it had
    rewind_.markBreak();
    if (recorder_) {
        recorder_->dropAfter(frame);
        reportRecordingFailure();
    }
    if (player_) player_->goBackTo(framesRun_);
    if (emulator_ == nullptr) return;
    // The board's inputs are as they were before that frame. A script
    // driving it goes on from them; otherwise what the player holds now is
    // given to the board, and recorded as a change where it is one.
    const BoardInputs board = readBoardInputs(emulator_->machine().board->memory);
    for (int c = 0; c < input::kControlCount; ++c) {
        const auto control = static_cast<Control>(c);
        if (!input::isBoardInput(control)) continue;
        // Taken from the board's memory, since state_ still holds what was pressed before going
        // back.
        const bool wasHeld = board.held(input::boardInputOf(control));
        if (scriptDrivesBoard()) {
            // The same source beforeFrame uses, so the script's later release matches this press.
            const InputSource script{InputSource::Kind::Script, 0, static_cast<int32_t>(control)};
            if (wasHeld) state_.press(control, script);
            else state_.release(control, script);
            emulator_->setInput(control, wasHeld);
        } else {
            // A key pressed or let go since that frame differs from the board and is recorded as a
            // change.
            syncBoardInput(control, wasHeld);
        }
    }
}

// The change is numbered with the count of frames run, which is also the number of the next frame:
// it takes effect before that frame.
void ProgramSession::record(Control control, bool down) {
    if (!recorder_) return;
    recorder_->record(framesRun_, control, down);
    reportRecordingFailure();
}

void ProgramSession::reportRecordingFailure() {
    // Says a failure once, however often it is met again. The recorder must exist.
    if (recordingFailed_ || recorder_->failure().empty()) return;
    // The run goes on; the exit code tells the recording is incomplete.
    recordingFailed_ = true;
    report(recorder_->failure());
}

void ProgramSession::finish() {
    // Comes first, so that whoever holds the machine can give it back before the rest uses it.
    if (finishListener_) finishListener_();
    if (clip_) {
        stopClip();
        // Waits for the clip to be finished, then polls once more, as no further frame will come
        // to do it.
        clip_->wait();
        pollClip();
    }
    if (lastClip_) {
        lastClip_->wait();
        pollClip();
    }
    // Needs the machine, so finish has to be called while the emulator is still set.
    if (emulator_ != nullptr) highScores_.finish(emulator_->machine(), reporter());
    if (!recorder_) return;
    // The final count gives the recording its length. Dropping the recorder afterwards makes a
    // second call leave the recording alone.
    recorder_->finish(framesRun_);
    reportRecordingFailure();
    recorder_.reset();
}
