#include "headless_runner.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>

#include "app/win_main.h"
#include "board/board.h"
#include "board/program_stop.h"
#include "recording/input_script.h"
#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_window_system.h"
#include "platform/soft/soft_direct_draw.h"
#include "platform/soft/soft_sound_system.h"
#include "screenshot/png_screenshot.h"
#include "state/machine_state.h"
#include "state/state_file.h"
#include "wav_file.h"

using namespace platform;

namespace {

constexpr size_t kSamplesPerFrame = HeadlessPlatform::kSoundOutputRate / 60;  // 800
constexpr size_t kMemoryBytes = 65536;
constexpr size_t kLargestStateFile = 16 * 1024 * 1024;
// Simulated time: a frame's emulation takes a quarter of a frame period on the
// counter, and every counter sample moves it on by one tick, so the frame's
// busy-wait runs out by itself however far ahead its reference lies (in turbo
// the reference can run a period ahead of the counter).
constexpr int64_t kWorkPerSecond = 240;
constexpr int64_t kTicksPerSample = 1;

class FrameDriver {
public:
    // `wav`, when not null, receives each frame's sound as soon as it is mixed.
    FrameDriver(HeadlessPlatform& platform, const RunnerOptions& options, std::vector<ScriptedKey> keys,
                WavWriter* wav, std::optional<std::vector<uint8_t>> initialState)
        : platform_(platform),
          options_(options),
          keys_(std::move(keys)),
          wav_(wav),
          initialState_(std::move(initialState)) {
        platform_.counter().setAutoAdvance(kTicksPerSample);
    }

    void onIdle() {
        if (closing_) return;
        if (initialState_ && !loadInitialState()) return;
        if (framesRun_ > framesHeard_) {
            renderSound();
            ++framesHeard_;
        }
        if (!keysDelivered_) {
            // State "after the last frame": before any key meant for the next one.
            if (framesRun_ == options_.frames || escapeBefore(framesRun_)) capture();
            if (framesRun_ == options_.frames) {
                closing_ = true;
                WindowSystem& windows = platform_.windowSystem();
                windows.PostMessageA(platform_.window().newestWindow(), WM_CLOSE, 0, 0);
                return;
            }
            keysDelivered_ = true;
            if (deliverKeys(framesRun_)) return;  // the loop handles them, then comes back here
        }
        // The loop runs the frame as soon as this returns.
        keysDelivered_ = false;
        platform_.counter().advance(platform_.counter().frequency() / kWorkPerSecond);
        ++framesRun_;
    }

    bool captured() const { return memory_.has_value(); }
    const std::string& stateError() const { return stateError_; }
    const std::vector<uint8_t>& savedState() const { return savedState_; }
    const std::array<uint8_t, kMemoryBytes>& memory() const { return *memory_; }
    const SoftScreen& screen() const { return *screen_; }

private:
    void close() {
        closing_ = true;
        platform_.windowSystem().PostMessageA(platform_.window().newestWindow(), WM_CLOSE, 0, 0);
    }

    // Before the first frame, and before any key meant for it. False when the
    // state is refused: the run ends there.
    bool loadInitialState() {
        if (theMachine == nullptr) return false;
        std::vector<uint8_t> bytes = std::move(*initialState_);
        initialState_.reset();
        if (loadMachineState(*theMachine, bytes.data(), bytes.size(), &stateError_)) return true;
        close();
        return false;
    }

    bool escapeBefore(int64_t frame) const {
        for (const ScriptedKey& key : keys_)
            if (key.frame == frame && key.message == WM_KEYDOWN && key.key == VK_ESCAPE) return true;
        return false;
    }

    bool deliverKeys(int64_t frame) {
        bool any = false;
        for (; nextKey_ < keys_.size() && keys_[nextKey_].frame == frame; ++nextKey_) {
            platform_.window().postKey(keys_[nextKey_].message, keys_[nextKey_].key);
            any = true;
        }
        return any;
    }

    void capture() {
        memory_.emplace();
        if (theMachine != nullptr && theMachine->board != nullptr)
            std::memcpy(memory_->data(), theMachine->board->memory, kMemoryBytes);
        screen_.emplace(platform_.screen());
        if (options_.saveState && theMachine != nullptr) savedState_ = saveMachineState(*theMachine);
    }

    void renderSound() {
        // Without a WAV file the mixer still moves on by the frame's samples,
        // so that a saved state holds where it is; nobody hears them, so they
        // are not made.
        if (wav_ == nullptr) {
            platform_.sound().skip(kSamplesPerFrame);
            return;
        }
        std::array<int16_t, kSamplesPerFrame> frame;
        platform_.sound().render(frame.data(), frame.size());
        wav_->append(frame.data(), frame.size());
    }

    HeadlessPlatform& platform_;
    const RunnerOptions& options_;
    std::vector<ScriptedKey> keys_;
    size_t nextKey_ = 0;
    int64_t framesRun_ = 0;
    int64_t framesHeard_ = 0;
    bool keysDelivered_ = false;
    bool closing_ = false;
    std::optional<std::array<uint8_t, kMemoryBytes>> memory_;
    std::optional<SoftScreen> screen_;
    WavWriter* wav_;
    std::optional<std::vector<uint8_t>> initialState_;
    std::string stateError_;
    std::vector<uint8_t> savedState_;
};

// An output file, opened before the first frame so that a path that cannot be
// written fails the run at once. A run that fails removes what it created.
class OutputFile {
public:
    bool open(const std::string& path, std::string* error) {
        path_ = path;
        struct stat before {};
        existed_ = ::stat(path.c_str(), &before) == 0;
        file_ = std::fopen(path.c_str(), "wb");
        if (file_ == nullptr) {
            *error = "cannot open " + path + " for writing: " + std::strerror(errno);
            return false;
        }
        return true;
    }
    ~OutputFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    FILE* file() const { return file_; }
    const std::string& path() const { return path_; }

    bool close(std::string* error) {
        FILE* file = file_;
        file_ = nullptr;
        if (file != nullptr && std::fclose(file) != 0) {
            *error = "cannot finish " + path_ + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // Removes the file when this run created it and it is a plain file.
    void discard() {
        std::string ignored;
        close(&ignored);
        removeIfCreated(path_, existed_);
    }
    static void removeIfCreated(const std::string& path, bool existed) {
        struct stat now {};
        if (!existed && ::stat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode)) std::remove(path.c_str());
    }

private:
    FILE* file_ = nullptr;
    std::string path_;
    bool existed_ = false;
};

bool writeMemoryDump(OutputFile& out, const std::array<uint8_t, kMemoryBytes>& memory, std::string* error) {
    if (std::fwrite(memory.data(), 1, memory.size(), out.file()) != memory.size()) {
        *error = "cannot write " + out.path() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

int runHeadlessMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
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

    std::optional<std::vector<uint8_t>> initialState;
    if (options->loadState) {
        initialState = state::readRegularFile(*options->loadState, kLargestStateFile, &error);
        if (!initialState) {
            err << "kelvoran-headless: " << error << "\n";
            return kExitBadCommandLine;
        }
    }

    // Every output is opened before the first frame.
    OutputFile memoryDump, screenshot;
    WavWriter wav;
    bool wavExisted = false;
    if (options->memoryDump && !memoryDump.open(*options->memoryDump, &error)) {
        err << "kelvoran-headless: " << error << "\n";
        return kExitFailure;
    }
    if (options->screenshot && !screenshot.open(*options->screenshot, &error)) {
        memoryDump.discard();
        err << "kelvoran-headless: " << error << "\n";
        return kExitFailure;
    }
    if (options->wav) {
        struct stat before {};
        wavExisted = ::stat(options->wav->c_str(), &before) == 0;
        const auto expected = static_cast<uint64_t>(options->frames) * kSamplesPerFrame;
        if (!wav.open(*options->wav, HeadlessPlatform::kSoundOutputRate, expected, &error)) {
            memoryDump.discard();
            screenshot.discard();
            err << "kelvoran-headless: " << error << "\n";
            return kExitFailure;
        }
    }
    auto discardOutputs = [&] {
        memoryDump.discard();
        screenshot.discard();
        if (options->wav) {
            std::string ignored;
            wav.finish(&ignored);
            OutputFile::removeIfCreated(*options->wav, wavExisted);
        }
    };

    // The program's stops are told as they happen; --strict also fails the run on them.
    bool programStopped = false;
    setProgramStopListener([&err, &programStopped](const ProgramStop& stop) {
        err << "kelvoran-headless: " << describeProgramStop(stop) << "\n";
        programStopped = true;
    });
    struct ListenerScope {
        ~ListenerScope() { setProgramStopListener(nullptr); }
    } listenerScope;

    auto platform = std::make_unique<HeadlessPlatform>();
    platform->calls().setEnabled(false);  // a long run keeps no record of its calls
    FrameDriver driver(*platform, *options, std::move(keys), options->wav ? &wav : nullptr,
                       std::move(initialState));
    platform->window().setIdleHook([&driver] { driver.onIdle(); });

    int exitCode = WinMain(*platform, nullptr, nullptr, "", SW_SHOWNORMAL, options->romDirectory.c_str());

    if (!platform->window().messageBoxes().empty()) {
        discardOutputs();
        err << "kelvoran-headless: " << platform->window().messageBoxes().front().text << "\n";
        return kExitFailure;
    }
    if (!driver.stateError().empty()) {
        discardOutputs();
        err << "kelvoran-headless: state " << *options->loadState << " refused: " << driver.stateError() << "\n";
        return kExitFailure;
    }
    if (!driver.captured()) {
        discardOutputs();
        err << "kelvoran-headless: the emulator stopped before its first frame\n";
        return kExitFailure;
    }
    bool written = true;
    auto report = [&](bool ok) {
        if (!ok) {
            err << "kelvoran-headless: " << error << "\n";
            written = false;
        }
    };
    if (options->memoryDump) {
        report(writeMemoryDump(memoryDump, driver.memory(), &error));
        report(memoryDump.close(&error));
    }
    if (options->screenshot) {
        report(writeScreenshotPng(screenshot.file(), screenshot.path(), driver.screen(), &error));
        report(screenshot.close(&error));
    }
    if (options->wav) report(wav.finish(&error));
    if (options->saveState) report(state::writeFileAtomically(*options->saveState, driver.savedState(), &error));
    if (!written) return kExitFailure;
    if (options->strict && programStopped) return kExitProgramStopped;
    return exitCode;
}
