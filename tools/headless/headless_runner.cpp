#include "headless_runner.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

#include "app/win_main.h"
#include "board/board.h"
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
    FrameDriver(HeadlessPlatform& platform, const RunnerOptions& options, std::vector<ScriptedKey> keys,
                std::optional<std::vector<uint8_t>> initialState)
        : platform_(platform), options_(options), keys_(std::move(keys)), initialState_(std::move(initialState)) {
        if (options_.wav) samples_.reserve(static_cast<size_t>(options_.frames) * kSamplesPerFrame);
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
    const std::vector<int16_t>& samples() const { return samples_; }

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
        if (!options_.wav) {
            // Mixed all the same, so that a saved state holds where the mixer is.
            int16_t discarded[kSamplesPerFrame];
            platform_.sound().render(discarded, kSamplesPerFrame);
            return;
        }
        size_t at = samples_.size();
        samples_.resize(at + kSamplesPerFrame);
        platform_.sound().render(samples_.data() + at, kSamplesPerFrame);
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
    std::vector<int16_t> samples_;
    std::optional<std::vector<uint8_t>> initialState_;
    std::string stateError_;
    std::vector<uint8_t> savedState_;
};

bool writeMemoryDump(const std::string& path, const std::array<uint8_t, kMemoryBytes>& memory, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
    out.close();
    if (!out) {
        *error = "cannot write memory dump '" + path + "'";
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
        return 2;
    }
    if (options->help) {
        out << kRunnerUsage;
        return 0;
    }
    std::vector<ScriptedKey> keys;
    if (options->inputScript) {
        auto parsed = readInputScript(*options->inputScript, options->frames, &error);
        if (!parsed) {
            err << "kelvoran-headless: " << error << "\n";
            return 2;
        }
        keys = std::move(*parsed);
    }

    std::optional<std::vector<uint8_t>> initialState;
    if (options->loadState) {
        initialState = state::readRegularFile(*options->loadState, kLargestStateFile, &error);
        if (!initialState) {
            err << "kelvoran-headless: " << error << "\n";
            return 2;
        }
    }

    auto platform = std::make_unique<HeadlessPlatform>();
    platform->calls().setEnabled(false);  // a long run keeps no record of its calls
    FrameDriver driver(*platform, *options, std::move(keys), std::move(initialState));
    platform->window().setIdleHook([&driver] { driver.onIdle(); });

    int exitCode = WinMain(*platform, nullptr, nullptr, "", SW_SHOWNORMAL, options->romDirectory.c_str());

    if (!platform->window().messageBoxes().empty()) {
        err << "kelvoran-headless: " << platform->window().messageBoxes().front().text << "\n";
        return 1;
    }
    if (!driver.stateError().empty()) {
        err << "kelvoran-headless: state " << *options->loadState << " refused: " << driver.stateError() << "\n";
        return 1;
    }
    if (!driver.captured()) {
        err << "kelvoran-headless: the emulator stopped before its first frame\n";
        return 1;
    }
    bool written = true;
    auto report = [&](bool ok) {
        if (!ok) {
            err << "kelvoran-headless: " << error << "\n";
            written = false;
        }
    };
    if (options->memoryDump) report(writeMemoryDump(*options->memoryDump, driver.memory(), &error));
    if (options->screenshot) report(writeScreenshotPng(*options->screenshot, driver.screen(), &error));
    if (options->wav)
        report(writeWavFile(*options->wav, driver.samples(), HeadlessPlatform::kSoundOutputRate, &error));
    if (options->saveState) report(state::writeFileAtomically(*options->saveState, driver.savedState(), &error));
    return written ? exitCode : 1;
}
