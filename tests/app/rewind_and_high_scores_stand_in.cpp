// Stands in for the frame core, the rewind key and the high scores kept in
// the tests of WinMain and WindowProc over the stand-in Machine (and the clip
// key, which is refused there): frames run as
// the core runs them without run-ahead, nothing is kept (the real ones are
// tested on the real machine in tests/emulator, tests/rewind and
// tests/highscore).
#include <new>

#include "app/clip_recording.h"
#include "app/high_score_keeping.h"
#include "app/last_seconds_clip.h"
#include "app/rewind_keys.h"
#include "board/board.h"
#include "emulator/emulator.h"
#include "machine/machine.h"
#include "platform/memory/memory_platform.h"

Emulator::Emulator(std::unique_ptr<platform::MemoryPlatform> memory) : platform_(std::move(memory)) {}
Emulator::~Emulator() = default;
std::unique_ptr<Emulator> Emulator::openOn(platform::Platform& host, platform::HWND window, const char* romSet,
                                           std::string* error) {
    std::unique_ptr<Emulator> emulator(new Emulator(nullptr));
    try {
        emulator->machine_ = std::make_unique<Machine>(host, window, romSet);
    } catch (const char* message) {
        *error = message;
        return nullptr;
    } catch (const std::bad_alloc&) {
        *error = "Not enough memory to start the emulator.";
        return nullptr;
    }
    return emulator;
}
bool Emulator::runFrame() { return runFrameAlone(); }
bool Emulator::runFrameAlone() {
    machine_->emulate();
    ++framesRun_;
    return machine_->present();
}
void Emulator::reset() { machine_->resetCpu(); }
void Emulator::setInput(input::Control control, bool held) {
    input::applyBoardInput(machine_->board->memory, control, held);
}
void Emulator::setRunAhead(int frames) { runAhead_ = frames; }

RewindKeys::RewindKeys() = default;
RewindKeys::~RewindKeys() = default;
void RewindKeys::configure(const shell::PlayerSettings&, const Reporter&) {}
void RewindKeys::keep(const Emulator&, const Reporter&) {}
bool RewindKeys::stepBack(Emulator& core, const Reporter&) { return core.runFrameAlone(); }
bool RewindKeys::replay(size_t, std::vector<uint8_t>*, std::vector<uint32_t>*, size_t*, const Reporter&) { return false; }

// Nothing is kept, so the last-seconds key never starts one.
bool LastSecondsClip::available() { return true; }
LastSecondsClip::LastSecondsClip() = default;
LastSecondsClip::~LastSecondsClip() = default;
bool LastSecondsClip::start(const Replay&, const std::string&, std::string*) { return false; }
std::optional<std::string> LastSecondsClip::outcome() { return std::nullopt; }
void LastSecondsClip::wait() {}

HighScoreKeeping::HighScoreKeeping() = default;
HighScoreKeeping::~HighScoreKeeping() = default;
std::vector<std::filesystem::path> HighScoreKeeping::defaultEntryFolders() { return {}; }
void HighScoreKeeping::setFolders(std::vector<std::filesystem::path>, std::filesystem::path) {}
bool HighScoreKeeping::afterFrame(Machine&, const Reporter&) { return false; }
void HighScoreKeeping::beforeReset(const Machine&) {}
void HighScoreKeeping::finish(const Machine&, const Reporter&) {}

// No clips over the stand-in Machine: the key is refused (the real ones are
// tested in tests/session).
struct ClipRecording::Writer {};
ClipRecording::ClipRecording() = default;
ClipRecording::~ClipRecording() = default;
bool ClipRecording::start(const std::string&, int, std::string* error) {
    *error = "no clips over the stand-in machine";
    return false;
}
bool ClipRecording::addFrame(Frame) { return false; }
void ClipRecording::stop() { stopping_ = true; }
std::optional<std::string> ClipRecording::outcome() { return std::nullopt; }
void ClipRecording::wait() {}
