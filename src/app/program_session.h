// What the running program adds around the frame core: the key and gamepad
// bindings, what is held, pause, the screenshot and state keys, rewind,
// recording and playback, the kept high scores; the menu (MenuController) and
// the player's settings (SettingsStore) are rooms of their own beside it.
// WindowProc hands it the key and gamepad messages; the message loop asks it
// before each frame. Everything here happens between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/high_score_keeping.h"
#include "app/menu_controller.h"
#include "app/rewind_keys.h"
#include "app/settings_store.h"
#include "input/input_map.h"
#include "input/input_state.h"
#include "platform/window_system.h"
#include "recording/input_recorder.h"
#include "recording/script_player.h"
#include "shell/menu.h"
#include "shell/player_settings.h"

class ClipRecording;
class LastSecondsClip;
class Emulator;
class Machine;

class ProgramSession {
public:
    ProgramSession();
    ~ProgramSession();

    input::InputMap& inputMap() { return map_; }
    // Records from the first frame on; the file gets its end in finish().
    void setRecorder(std::unique_ptr<InputRecorder> recorder);
    // The script drives the board's inputs and the reset; the player's keys
    // for them are ignored until it has delivered its last line. `file` names
    // it when the playback starts. `step`, for a replay, is called before
    // each frame with its number (0 first): its start state loaded, its
    // writes put in; false stops the playback there, the reason in *why. A
    // replay drives the board to its `end` frame, past its last key.
    using PlaybackStep = std::function<bool(Emulator& core, int64_t frame, std::string* why)>;
    void setPlayback(std::vector<ScriptedKey> keys, std::string file = {}, PlaybackStep step = {}, int64_t end = 0);
    // Without a folder the screenshot key does nothing.
    void setScreenshotFolder(std::string folder) { screenshotFolder_ = std::move(folder); }
    // Where the clip key puts its videos (empty: the key says there is none).
    void setVideoFolder(std::string folder) { videoFolder_ = std::move(folder); }
    // The ROM set the program runs (a folder or a zip; empty: the current
    // directory): the copy of the program the last-seconds key starts
    // rebuilds its frames on a machine of its own opened on it.
    void setRomSet(std::string romSet) { romSet_ = std::move(romSet); }
    // Told when a clip starts (true) and when it stops being recorded (false).
    void setClipListener(std::function<void(bool recording)> listener) { clipListener_ = std::move(listener); }
    bool clipRecording() const;
    // Where the program's short reports go (default: stderr): the outcome of
    // each action. Notices (a reset, turbo on and off, a gamepad coming or
    // going, recording and playback starting) go there only when it is set:
    // the headless runner, which sets none, says nothing new on stderr.
    void setReporter(std::function<void(const std::string&)> reporter) { reporter_ = std::move(reporter); }
    // Told each time the pause starts (true) or ends (false).
    void setPauseListener(std::function<void(bool paused)> listener) { pauseListener_ = std::move(listener); }

    // The player's settings as the config file and the command line gave
    // them, and the config file the keys write a change back into (empty:
    // none, a change lasts for this run).
    void setPlayerSettings(const shell::PlayerSettings& settings, std::string configPath);
    const shell::PlayerSettings& playerSettings() const { return settings_.settings(); }
    HighScoreKeeping& highScores() { return highScores_; }
    const RewindKeys& rewind() const { return rewind_; }
    RewindKeys& rewind() { return rewind_; }
    const std::string& configPath() const { return settings_.configPath(); }
    // What plays the sound: told the volume to play at (0 to 100 %) now and
    // after every change. soundOffForRun: --mute, there is no sound to hear.
    void setSoundVolumeSink(std::function<void(int)> sink, bool soundOffForRun = false) {
        settings_.setSoundSink(std::move(sink), soundOffForRun);
    }
    // What shows the picture: told the video settings the menu changes, at
    // once. largestScale: the largest whole scale that fits the display.
    void setVideoSink(std::function<void(const shell::VideoSettings&)> sink, int largestScale) {
        settings_.setVideoSink(std::move(sink), largestScale);
    }

    // The in-program menu (the menu key opens it): the frames stop while it
    // is open, and the player's own pause is as it was once it closes.
    shell::Menu& menu() { return menu_.menu(); }
    // Only a program that draws the menu offers it (the SDL program); elsewhere
    // the menu key does nothing rather than stop the frames unseen.
    void setMenuAvailable(bool available) { menu_.setAvailable(available); }
    // Between waits while no frames run: carries out what was clicked in the menu.
    void whilePaused(platform::HWND window) { menu_.whilePaused(window); }

    // A WM_KEYDOWN or WM_KEYUP. True when the key was the quit key going down,
    // which WindowProc answers without default processing.
    bool handleKey(platform::HWND window, platform::UINT message, platform::WPARAM key, platform::LPARAM lParam);
    // One of the gamepad messages (platform/gamepad_messages.h).
    void handleGamepad(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                       platform::LPARAM lParam);

    // No frames run: the player's pause, or the menu is open.
    bool paused() const { return paused_ || menu_.isOpen(); }
    bool playerPaused() const { return paused_; }
    // True once for each frame-advance press while paused: run one frame.
    bool takeFrameAdvance() { return std::exchange(frameAdvance_, false); }
    int quickSlot() const { return slot_; }
    // Delivers what the playback script has for the next frame. False when the
    // script ends the run there (the window is asked to close; no frame runs).
    bool beforeFrame(platform::HWND window);
    // The frame core the session drives, while WinMain runs it (null: none).
    void setEmulator(Emulator* emulator);
    // Its machine, for what looks inside between frames (the debugger); null without a core.
    Machine* machine() const;
    Emulator* emulator() const { return emulator_; }
    // Told before each frame that runs, ahead of its inputs (--watch looks at
    // the ROM set there).
    void setBetweenFrames(std::function<void()> hook) { betweenFrames_ = std::move(hook); }
    // The frame itself, on the core: played on, or while the rewind key is
    // held, the one before the frame shown. False when it was not shown: the
    // loop neither paces nor counts it.
    bool runFrame();
    // After the first frame the recording takes its file's place.
    void afterFrame();
    int64_t framesRun() const { return framesRun_; }
    // The run is over: the recording is closed with its end mark, the high
    // scores are kept. The finish listener is told first, while the machine is there.
    void finish();
    void setFinishListener(std::function<void()> listener) { finishListener_ = std::move(listener); }
    // While a debugger holds the machine its frames run as they are: no
    // run-ahead (the frames ahead would stop at its breakpoints unseen) and
    // no rewind; what it changes does not follow from the frames kept.
    void setDebugging(bool debugging) {
        debugging_ = debugging;
        rewind_.markBreak();
    }
    // Asked after each frame: how many frames a debugger took the machine
    // back by meanwhile (Debugger::takeFramesBack). The count, the recording
    // and the playback follow it back, and the rewind history sees a break.
    void setFramesGoneBack(std::function<int64_t()> framesGoneBack) { framesGoneBack_ = std::move(framesGoneBack); }
    // The run never started: the recording is dropped, its file left as it was.
    void abandonRecording() { recorder_.reset(); }
    // A write of the recording failed; it was reported when it happened, once.
    bool recordingFailed() const { return recordingFailed_; }

private:
    friend class MenuController;
    enum class Origin { Player, Script };

    void act(platform::HWND window, input::Control control, bool down, bool repeat, input::InputSource source,
             Origin origin);
    // Writes a board input's bit from what holds it, and records a change.
    void syncBoardInput(input::Control control, bool wasHeld);
    // The reset key and the menu's Reset: the kept high scores first, then
    // the CPU, recorded; `told`: the notice is given (not for a held key's repeats).
    void resetCpu(bool told);
    // Refused while recording or playing back; after a load the board's
    // inputs are those held now, not those held at the save.
    bool quickLoad(platform::HWND window);
    // Chooses the slot save and load use, and says what it holds.
    void stepSlot(platform::HWND window, int step);
    // The volume and mute keys: applied at once, kept in the config file.
    void changeSound(input::Control control);
    // The quit key and the menu's Quit: the window is asked to close.
    void postClose(platform::HWND window) const;
    void togglePause();
    void takeScreenshot();
    // The clip key: starts a clip, or stops the one being recorded.
    void toggleClip();
    // Once the clip's worker has written the file: says how it went.
    void pollClip();
    void stopClip();
    void addClipFrame();
    void clipListener(bool recording) const;
    // The last-seconds key: the newest frames the rewind history keeps, at
    // most 30 s, rebuilt and written by a second copy of the program.
    void saveLastSeconds();
    bool scriptDrivesBoard() const { return player_ && (!player_->finished() || framesRun_ < playbackEnd_); }
    // What keeps a jump in the run from being followed, for the refusals.
    std::string scriptedRun() const { return recorder_ ? "recording (--record)" : "playing back (--playback)"; }
    void report(const std::string& text) const;
    // report(), for the parts that take a reporter.
    std::function<void(const std::string&)> reporter() const {
        return [this](const std::string& text) { report(text); };
    }
    void notify(const std::string& text) const;
    // Writes to the recording, reporting its first failure at once.
    void record(input::Control control, bool down);
    void reportRecordingFailure();

    // The rewind key: refused while recording or playing back, as a load is.
    void holdRewind(bool down, bool repeat);
    // After a load or a rewind the board's inputs are those held now.
    void syncHeldBoardInputs();
    // The frame just run was the one `frames` before the frame counted:
    // the machine is at its end, as it was the first time.
    void followBack(int64_t frames);

    Emulator* emulator_ = nullptr;
    RewindKeys rewind_;
    HighScoreKeeping highScores_;
    input::InputMap map_;
    input::InputState state_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<ScriptPlayer> player_;
    bool playbackStarted_ = false;
    bool playbackAnnounced_ = false;
    std::string screenshotFolder_;
    std::string videoFolder_;
    uint32_t clipSampleRate_ = 0;
    std::unique_ptr<ClipRecording> clip_;
    std::function<void(bool)> clipListener_;
    std::unique_ptr<LastSecondsClip> lastClip_;
    std::string romSet_;
    // Shift as the keys say it is; and the control each key held went down
    // as, so that it comes up as the same one whenever Shift is let go.
    bool shiftHeld_ = false;
    std::map<platform::WPARAM, input::Control> keysDown_;
    std::function<void(const std::string&)> reporter_;
    int slot_ = 0;  // the quick slot F5 and F8 use
    SettingsStore settings_;
    std::function<void(bool)> pauseListener_;
    MenuController menu_;
    std::function<void()> finishListener_;
    std::function<void()> betweenFrames_;
    std::function<int64_t()> framesGoneBack_;
    bool debugging_ = false;
    std::string playbackFile_;
    PlaybackStep playbackStep_;
    int64_t playbackEnd_ = 0;
    bool paused_ = false;
    bool frameAdvance_ = false;
    bool turboHeld_ = false;
    bool recordingFailed_ = false;
    int64_t framesRun_ = 0;
};

// The session of the running program, set by its main before WinMain. Null
// (the headless runner, the tests): WinMain uses a session of its own with
// the default bindings.
extern ProgramSession* appSession;
