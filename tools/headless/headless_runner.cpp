#include "headless_runner.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <iostream>
#include <memory>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "board/board.h"
#include "board/board_inputs.h"
#include "board/program_stop.h"
#include "debugger/debug_console.h"
#include "debugger/debug_files.h"
#include "debugger/debugger.h"
#include "debugger/symbol_table.h"
#include "files/file_conflicts.h"
#include "files/replacing_file.h"
#include "emulator/emulator.h"
#include "emulator/rom_set_reloader.h"
#include "machine/machine.h"
#include "platform/picture_size.h"
#include "platform/soft/soft_direct_draw.h"
#include "recording/input_script.h"
#include "recording/replay_keys.h"
#include "recording/replay_recorder.h"
#include "recording/script_player.h"
#include "screenshot/png_screenshot.h"
#include "state/machine_state.h"
#include "state/quick_slot.h"
#include "state/state_file.h"
#include "video_file/video_writer.h"
#include "progress_line.h"
#include "stop_signals.h"
#include "wav_file.h"

using namespace platform;

namespace {

constexpr size_t kSamplesPerFrame = Emulator::kSamplesPerFrame;  // 800
constexpr size_t kMemoryBytes = 65536;
constexpr size_t kLargestStateFile = 16 * 1024 * 1024;



// The set's identity, as a state names it and a replay link carries it.
uint32_t romSetIdentity(const Emulator& core) {
    state::RomSetIdentity identity{};
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = core.machine().board->romFiles[i].crc32;
    return replaySetIdentity(state::identityTag(identity));
}

bool stderrIsTerminal() {
#ifdef _WIN32
    return _isatty(2) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// The run's frames on the frame core: before each frame the script's keys for
// it (the board's inputs and the reset; turbo changes nothing, since nothing
// here waits), then the frame, its sound into the WAV file and it and its
// picture into the video. After the last
// frame, or before a frame whose keys include Escape, the memory, the picture
// and the state are taken.
class CoreRun {
public:
    // `wav` and `video`, when not null, receive each frame as soon as it is
    // made; `progress` hears how far the run is.
    CoreRun(Emulator& core, const RunnerOptions& options, std::vector<ScriptedKey> keys, WavWriter* wav,
            video_file::VideoWriter* video, ProgressLine& progress)
        : core_(core), options_(options), script_(std::move(keys)), wav_(wav), video_(video), progress_(progress) {}

    // Commands for the console debugger, which attaches before the first
    // frame. `interactive`: a terminal, whose commands not yet typed are
    // never waited for. `protectedFiles` are those its commands must not
    // write over. The program's messages go to `messages`.
    void enableDebugger(std::istream& in, bool interactive, std::ostream& out, std::ostream& messages,
                        DebugFiles& symbols, std::vector<files::NamedPath> protectedFiles) {
        debugInput_ = &in;
        debugInteractive_ = interactive;
        debugOutput_ = &out;
        messageOutput_ = &messages;
        symbols_ = &symbols;
        protectedFiles_ = std::move(protectedFiles);
    }

    // --watch: the ROM set looked at every kWatchFrames frames, and read
    // again when it changed; said on `err`. The label file is read again
    // with it into `symbols`, and the debugger's breakpoints follow.
    void enableWatch(RomSetReloader& reloader, std::ostream& err, DebugFiles& symbols) {
        reloader_ = &reloader;
        watchReports_ = &err;
        watchedSymbols_ = &symbols;
    }
    void setHooks(const RunnerHooks& hooks) { hooks_ = &hooks; }
    // --replay-link: what reaches the board is kept as a replay.
    void keepReplay(ReplayRecorder& recorder) { replay_ = &recorder; }
    // --playback: the replay's writes into memory, each before its frame (its
    // inputs come as the keys).
    void playWrites(const Replay& replay) { writes_ = &replay.writes; }

    // False when the initial state is refused: nothing runs.
    bool run(std::optional<std::vector<uint8_t>> initialState) {
        if (initialState && !core_.loadState(initialState->data(), initialState->size(), &stateError_)) return false;
        if (replay_ != nullptr) replay_->start(romSetIdentity(core_), initialState.value_or(std::vector<uint8_t>{}));
        if (debugInput_ != nullptr) attachDebugger();
        for (;;) {
            // State "after the last frame": before any key meant for the next one.
            const bool stopped = framesRun_ == options_.frames || caughtStopSignal() != 0;
            bool quit = false;
            std::vector<std::pair<input::Control, bool>> changes;
            script_.deliverBefore(framesRun_, [&](input::Control control, bool down) {
                if (control == input::Control::Quit) quit = quit || down;
                else if (!quit) changes.emplace_back(control, down);
            });
            if (stopped || quit) {
                capture();
                return true;
            }
            if (hooks_ != nullptr && hooks_->beforeFrame) hooks_->beforeFrame(framesRun_);
            if (reloader_ != nullptr && framesRun_ > 0 && framesRun_ % kWatchFrames == 0) lookAtRomSet();
            if (writes_ != nullptr) putWritesIn();
            for (const auto& [control, down] : changes) apply(control, down);
            if (replay_ != nullptr) replay_->frame(replayBits(core_.inputs()));
            core_.runFrame();
            ++framesRun_;
            if (const int64_t back = debugger_ ? debugger_->takeFramesBack() : 0; back > 0) followBack(back);
            if (wav_ != nullptr) wav_->append(core_.sound(), kSamplesPerFrame);
            // The playfield's rows, the frame-rate line under them left out.
            if (video_ != nullptr) video_->addFrame(core_.picture(), core_.sound(), kSamplesPerFrame);
            progress_.update(framesRun_);
        }
    }

    int64_t framesRun() const { return framesRun_; }
    const std::string& stateError() const { return stateError_; }
    const std::vector<uint8_t>& savedState() const { return savedState_; }
    const std::array<uint8_t, kMemoryBytes>& memory() const { return memory_; }
    const SoftScreen& screen() const { return *screen_; }

private:
    void attachDebugger() {
        Machine& machine = core_.machine();
        debugger_ = std::make_unique<Debugger>(*machine.cpuDriver, machine.board->memory, &symbols_->labels);
        console_ = std::make_unique<DebugConsole>(*debugger_, machine, symbols_->labels, *debugInput_, *debugOutput_);
        if (!symbols_->source.empty() && console_->useSource(symbols_->source, symbols_->sourcePath))
            symbols_->addSourceNames();
        console_->protectFiles(protectedFiles_);
        // A signal ends the session at once, however many commands are still
        // coming: the CPU goes on to the end of its frame and the run ends there.
        console_->setInterruption([] { return caughtStopSignal() != 0 ? signalName(caughtStopSignal()) : nullptr; });
        debugger_->setMessageHandler([this](const ProgramMessage& message) {
            *messageOutput_ << "kelvoran-headless: message: " << console_->messageText(message) << "\n";
        });
        debugger_->attach([this](const StopEvent& event) { console_->onStop(event); });
    }

    // The debugger took the machine back `frames` frames: the frame just run
    // was an earlier one, and the run goes on from its end, the script's keys
    // for the frames after it delivered again, on the inputs it had.
    void followBack(int64_t frames) {
        framesRun_ -= frames;
        script_.goBackTo(framesRun_);
        core_.setInputs(readBoardInputs(core_.machine().board->memory));
    }

    void lookAtRomSet() {
        std::string message;
        const RomSetReloader::Outcome outcome = reloader_->poll(core_, &message);
        if (outcome == RomSetReloader::Outcome::none) return;
        *watchReports_ << "kelvoran-headless: before frame " << framesRun_ << ": " << message << "\n";
        if (outcome != RomSetReloader::Outcome::reloaded) return;
        if (!options_.labels.empty()) {
            DebugFiles fresh;
            std::string error;
            bool read = true;
            for (const std::string& labels : options_.labels) read = read && fresh.readFile(labels, &error);
            if (read) *watchedSymbols_ = std::move(fresh);
            else *watchReports_ << "kelvoran-headless: --labels not read again, the old names stay: " << error << "\n";
        }
        if (console_ && debugger_->attached()) console_->programRebuilt();
    }

    std::string whereTheRunEnded() const {
        const std::string where =
            framesRun_ == 0 ? "before its first frame" : "after frame " + std::to_string(framesRun_ - 1);
        if (caughtStopSignal() != 0) return where + " (" + signalName(caughtStopSignal()) + ")";
        if (framesRun_ == options_.frames) return where + " (--frames " + std::to_string(options_.frames) + ")";
        return where + " (Escape in the key script)";
    }

    void putWritesIn() {
        for (const ReplayWrite& write : *writes_) {
            if (write.frame != framesRun_) continue;
            writeAsCpu(*core_.machine().board, write.address, write.bytes.data(), write.bytes.size());
            if (replay_ != nullptr) replay_->write(write.address, write.bytes.data(), write.bytes.size());
        }
    }

    // A board input held or let go, or the reset key going down.
    void apply(input::Control control, bool down) {
        if (control == input::Control::Reset) {
            if (down) core_.reset();
            if (down && replay_ != nullptr) replay_->reset();
            return;
        }
        if (!input::isBoardInput(control)) return;
        FrameInputs inputs = core_.inputs();
        setHeld(inputs, control, down);
        core_.setInputs(inputs);
    }

    // The run ends here: the debugger lets go first, telling where the run
    // ended if it still held it.
    void capture() {
        if (console_ && debugger_->attached())
            console_->endOfRun(whereTheRunEnded(), !debugInteractive_ && caughtStopSignal() == 0);
        debugger_.reset();
        console_.reset();
        std::memcpy(memory_.data(), core_.memory(), kMemoryBytes);
        screen_ = &core_.screen();
        if (options_.saveState) savedState_ = core_.saveState();
    }

    Emulator& core_;
    const RunnerOptions& options_;
    ScriptPlayer script_;
    WavWriter* wav_;
    video_file::VideoWriter* video_;
    ProgressLine& progress_;
    int64_t framesRun_ = 0;
    std::array<uint8_t, kMemoryBytes> memory_{};
    const SoftScreen* screen_ = nullptr;
    std::string stateError_;
    std::vector<uint8_t> savedState_;
    std::istream* debugInput_ = nullptr;
    bool debugInteractive_ = false;
    std::vector<files::NamedPath> protectedFiles_;
    std::ostream* debugOutput_ = nullptr;
    std::ostream* messageOutput_ = nullptr;
    DebugFiles* symbols_ = nullptr;
    std::unique_ptr<Debugger> debugger_;
    std::unique_ptr<DebugConsole> console_;
    RomSetReloader* reloader_ = nullptr;
    std::ostream* watchReports_ = nullptr;
    DebugFiles* watchedSymbols_ = nullptr;
    const RunnerHooks* hooks_ = nullptr;
    ReplayRecorder* replay_ = nullptr;
    const std::vector<ReplayWrite>* writes_ = nullptr;
};

// Every file the run reads or writes, as the options name them.
void runFiles(const RunnerOptions& options, std::vector<files::NamedPath>& inputs,
              std::vector<files::NamedPath>& outputs) {
    if (options.inputScript) inputs.push_back({"--input", *options.inputScript});
    if (options.playback) inputs.push_back({"--playback", *options.playback});
    if (options.replayLink) outputs.push_back({"--replay-link", *options.replayLink});
    for (const std::string& labels : options.labels) inputs.push_back({"--labels", labels});
    if (options.loadState) inputs.push_back({"--load-state", *options.loadState});
    for (const std::string& path : romSetFilePaths(options.romDirectory)) inputs.push_back({"--rom-dir", path});
    const std::pair<const char*, const std::optional<std::string>*> written[] = {
        {"--screenshot", &options.screenshot},
        {"--dump-memory", &options.memoryDump},
        {"--wav", &options.wav},
        {"--save-state", &options.saveState},
        {"--video", &options.video},
    };
    for (const auto& [option, path] : written)
        if (*path) outputs.push_back({option, **path});
}

std::optional<std::string> findConflict(const RunnerOptions& options) {
    std::vector<files::NamedPath> inputs, outputs;
    runFiles(options, inputs, outputs);
    return files::findFileConflict(inputs, outputs);
}

// What the debugger's save and trace on must leave alone: all of them.
std::vector<files::NamedPath> protectedFiles(const RunnerOptions& options) {
    std::vector<files::NamedPath> inputs, outputs;
    runFiles(options, inputs, outputs);
    inputs.insert(inputs.end(), outputs.begin(), outputs.end());
    return inputs;
}

}  // namespace

int runHeadlessMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    return runHeadlessMain(arguments, std::cin, out, err);
}

int runHeadlessMain(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                    std::ostream& err, const RunnerHooks& hooks) {
    std::string error;
    std::optional<RunnerOptions> options = parseRunnerOptions(arguments, &error);
    if (!options) {
        err << "kelvoran-headless: " << error << " (--help for usage)\n";
        return kExitBadCommandLine;
    }
    if (options->help) {
        out << kRunnerUsage;
        return kExitSuccess;
    }
    std::vector<ScriptedKey> keys;
    if (options->inputScript) {
        auto parsed = readInputScript(*options->inputScript, options->frames, &error);
        if (!parsed) {
            err << "kelvoran-headless: " << error << "\n";
            return kExitBadCommandLine;
        }
        keys = std::move(*parsed);
    }
    // A replay: its keys, its length unless --frames says otherwise, and its
    // set and start state checked once the set is read.
    std::optional<Replay> replay;
    if (options->playback) {
        const std::optional<std::string> link = replayLinkFor(*options->playback);
        if (link) replay = decodeReplay(*link, &error);
        else error = "'" + quoteScriptText(*options->playback) + "' is neither a replay link nor a file holding one";
        if (!replay) {
            err << "kelvoran-headless: --playback: " << error << "\n";
            return kExitBadCommandLine;
        }
        keys = replayKeys(*replay);
        if (!options->framesGiven) options->frames = replay->frames;
    }

    DebugFiles symbols;
    for (const std::string& labels : options->labels) {
        if (!symbols.readFile(labels, &error)) {
            err << "kelvoran-headless: --labels: " << error << "\n";
            return kExitBadCommandLine;
        }
    }

    std::optional<std::vector<uint8_t>> initialState;
    if (options->loadState) {
        initialState = state::readRegularFile(*options->loadState, kLargestStateFile, &error);
        if (!initialState) {
            err << "kelvoran-headless: " << error << "\n";
            return kExitBadCommandLine;
        }
    }

    // Every output is checked and opened before the first frame, as a
    // temporary beside its target: only a run that goes through puts them in
    // place, so a failed one leaves every existing file as it was.
    if (const auto conflict = findConflict(*options)) {
        err << "kelvoran-headless: " << *conflict << "\n";
        return kExitBadCommandLine;
    }
    files::ReplacingFile memoryDump, screenshot, savedState, replayLink;
    WavWriter wav;
    const std::pair<files::ReplacingFile*, const std::optional<std::string>*> plainOutputs[] = {
        {&memoryDump, &options->memoryDump},
        {&screenshot, &options->screenshot},
        {&savedState, &options->saveState},
        {&replayLink, &options->replayLink},
    };
    for (const auto& [file, path] : plainOutputs) {
        if (*path && !file->open(**path, &error)) {
            err << "kelvoran-headless: " << error << "\n";
            return kExitFailure;
        }
    }
    if (options->wav) {
        const auto expected = static_cast<uint64_t>(options->frames) * kSamplesPerFrame;
        if (!wav.open(*options->wav, Emulator::kSampleRate, expected, &error)) {
            err << "kelvoran-headless: " << error << "\n";
            return kExitFailure;
        }
    }
    video_file::VideoWriter video;
    if (options->video) {
        const video_file::VideoSettings settings{.width = platform::kPictureWidth,
                                                 .height = platform::kPlayfieldHeight,
                                                 .scale = static_cast<int>(options->videoScale),
                                                 .sampleRate = static_cast<int>(Emulator::kSampleRate)};
        if (!video.open(*options->video, settings, &error)) {
            err << "kelvoran-headless: --video: " << error << "\n";
            return kExitFailure;
        }
    }
    const StopSignals stopSignals;

    // The program's stops are told as they happen; --strict also fails the run on them.
    bool programStopped = false;
    setProgramStopListener([&err, &programStopped](const ProgramStop& stop) {
        err << "kelvoran-headless: " << describeProgramStop(stop) << "\n";
        programStopped = true;
    });
    struct ListenerScope {
        ~ListenerScope() { setProgramStopListener(nullptr); }
    } listenerScope;

    // The files as they are before the set is read: a change from here on is seen.
    std::optional<RomSetReloader> reloader;
    if (options->watch) {
        std::vector<std::string> alsoWatched;
        for (const std::string& labels : options->labels) alsoWatched.push_back(labels);
        reloader.emplace(options->romDirectory, std::move(alsoWatched));
    }
    std::unique_ptr<Emulator> core = Emulator::open(options->romDirectory, &error);
    if (core == nullptr) {
        err << "kelvoran-headless: " << error << "\n";
        return kExitFailure;
    }
    if (replay) {
        if (const std::string refusal = replaySetRefusal(*replay, romSetIdentity(*core)); !refusal.empty()) {
            err << "kelvoran-headless: --playback: " << refusal << "\n";
            return kExitBadCommandLine;
        }
        if (!replay->startState.empty()) initialState = replay->startState;
    }
    core->setSoundHeard(options->wav || options->video);
    // A long encode tells how far it is, to a person at a terminal only.
    ProgressLine progress(err, options->video && &err == &std::cerr && stderrIsTerminal(), "--video",
                          options->frames);
    CoreRun run(*core, *options, std::move(keys), options->wav ? &wav : nullptr, options->video ? &video : nullptr,
                progress);
    run.setHooks(hooks);
    ReplayRecorder replayKept;
    if (options->replayLink) run.keepReplay(replayKept);
    if (replay) run.playWrites(*replay);
    if (reloader) run.enableWatch(*reloader, err, symbols);
    if (options->debug) {
#ifdef _WIN32
        const bool terminal = &in == &std::cin && _isatty(0) != 0;
#else
        const bool terminal = &in == &std::cin && isatty(STDIN_FILENO) != 0;
#endif
        run.enableDebugger(in, terminal, out, err, symbols, protectedFiles(*options));
    }
    if (!run.run(std::move(initialState))) {
        const std::string where = options->loadState ? "state " + *options->loadState : "the replay's start state";
        err << "kelvoran-headless: " << where << " refused: " << run.stateError() << "\n";
        return kExitBadCommandLine;
    }
    progress.finish(run.framesRun());

    // Everything is written in full before anything is put in place.
    bool written = true;
    auto report = [&](bool ok) {
        if (!ok && written) err << "kelvoran-headless: " << error << "\n";
        written = written && ok;
    };
    if (options->memoryDump) report(memoryDump.write(run.memory().data(), run.memory().size(), &error));
    if (options->screenshot && written)
        report(writeScreenshotPng(screenshot.stream(), screenshot.target(), run.screen(), &error));
    if (options->saveState && written)
        report(savedState.write(run.savedState().data(), run.savedState().size(), &error));
    if (options->replayLink && written) {
        const std::string text = encodeReplay(replayKept.replay()) + "\n";
        report(replayLink.write(text.data(), text.size(), &error));
    }
    if (options->wav && written) report(wav.finish(&error));
    if (options->video && written) report(video.finish(&error));
    for (const auto& [file, path] : plainOutputs)
        if (*path && written) report(file->commit(&error));
    if (options->wav && written) report(wav.commit(&error));
    if (options->video && written) report(video.commit(&error));
    if (!written) return kExitFailure;
    if (caughtStopSignal() != 0) {
        err << "kelvoran-headless: " << signalName(caughtStopSignal()) << ": the run ended after " << run.framesRun()
            << " frames, its outputs written\n";
        return 128 + caughtStopSignal();
    }
    if (options->strict && programStopped) return kExitProgramStopped;
    return kExitSuccess;
}
