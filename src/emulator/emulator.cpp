/*
 * Runs one emulated machine frame by frame, on an in-memory platform of its own or on one the
 * caller supplies; a null platform_ marks the second case, and the frame and picture code branch
 * on it. Both ways of opening end in build, which resets the process-wide values and creates the
 * machine. After that runFrame leads to runOneFrame, directly or through run-ahead. The held
 * inputs exist twice, in inputs_ and in the board's memory, and setting inputs, loading a state
 * and reloading the ROM set bring the two into step.
 */
#include "emulator/emulator.h"

#include <iterator>
#include <new>
#include <string>
#include <utility>

#include "board/board.h"
#include "board/bus_handlers.h"
#include "cpu/cpu.h"
#include "machine/machine.h"
#include "platform/memory/memory_platform.h"
#include "platform/soft/soft_direct_draw.h"
#include "platform/soft/soft_sound_system.h"
#include "romset/rom_source.h"
#include "state/machine_state.h"

namespace {

// True from a successful build until the emulator that holds the machine is destroyed.
bool anEmulatorIsOpen = false;

// The board's inputs in the order of the controls (input::Control).
bool FrameInputs::*const kInputFields[] = {&FrameInputs::up,      &FrameInputs::left,    &FrameInputs::right,
                                           &FrameInputs::down,    &FrameInputs::button1, &FrameInputs::button2,
                                           &FrameInputs::button3};

}  // namespace

void setHeld(FrameInputs& inputs, input::Control control, bool held) {
    // The control's number indexes the table directly, so a control without an entry there has to
    // be turned away first.
    if (input::isBoardInput(control)) inputs.*kInputFields[static_cast<int>(control)] = held;
}

// Both buffers have their full size from the start, so picture() and sound() point at black and
// silence before the first frame.
Emulator::Emulator(std::unique_ptr<platform::MemoryPlatform> memory)
    : platform_(std::move(memory)),
      picture_(static_cast<size_t>(kPictureWidth) * kPictureHeight, 0),
      sound_(kSamplesPerFrame, 0) {}

std::unique_ptr<Emulator> Emulator::open(const std::string& romSet, std::string* error) {
    // The temporary source lives until this whole return expression is done, which covers the
    // machine's reading of the set.
    return open(*romset::openRomSet(romSet.c_str()), error);
}

std::unique_ptr<Emulator> Emulator::open(romset::RomSource& roms, std::string* error) {
    std::unique_ptr<Emulator> emulator(new Emulator(std::make_unique<platform::MemoryPlatform>()));
    // The reference stays valid when the emulator is moved into build: only the pointer moves, not
    // the platform it owns.
    platform::Platform& host = *emulator->platform_;
    platform::WindowSystem& windows = host.windowSystem();
    platform::HWND window = windows.CreateWindowExA(0, "", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return build(std::move(emulator), host, window, roms, "Error allocating memory block", error);
}

std::unique_ptr<Emulator> Emulator::openOn(platform::Platform& host, platform::HWND window, const char* romSet,
                                           std::string* error) {
    // The source lives until the machine has read the set.
    const std::unique_ptr<romset::RomSource> roms = romset::openRomSet(romSet);
    return build(std::unique_ptr<Emulator>(new Emulator(nullptr)), host, window, *roms,
                 "Not enough memory to start the emulator.", error);
}

std::unique_ptr<Emulator> Emulator::build(std::unique_ptr<Emulator> emulator, platform::Platform& host,
                                          platform::HWND window, romset::RomSource& roms, const char* noMemory,
                                          std::string* error) {
    // Checked before the shared values below are touched, since resetting them would disturb the
    // machine already running.
    if (anEmulatorIsOpen) {
        *error = "the emulator is already running";
        return nullptr;
    }
    // The CPU's cycle counters, the board's interrupt latch and vector and the
    // frame-rate figure are process-wide and go into saved states: a machine
    // opened again starts them as one in a new process does, so the same
    // frames give the same picture, sound and state bytes.
    cpuSetCycleCounters(0, 0);
    frameInterruptLatch = 1;
    interruptVector = 0;
    displayedFrameRate = 0;
    try {
        // A throw leaves machine_ null, so the destructor of the abandoned emulator doesn't clear
        // the flag, which is set only after this succeeds.
        emulator->machine_ = std::make_unique<Machine>(host, window, roms);
    } catch (const char* message) {
        *error = message;
        return nullptr;
    } catch (const std::bad_alloc&) {
        *error = noMemory;
        return nullptr;
    }
    anEmulatorIsOpen = true;
    return emulator;
}

Emulator::~Emulator() {
    // An emulator refused by build has no machine and must leave the flag to the one that is open.
    if (machine_ == nullptr) return;
    machine_.reset();
    anEmulatorIsOpen = false;
}

void Emulator::setInputs(const BoardInputs& inputs) {
    inputs_ = inputs;
    writeBoardInputs(machine_->board->memory, inputs);
}

void Emulator::setInput(input::Control control, bool held) {
    if (!input::isBoardInput(control)) return;
    setHeld(inputs_, control, held);
    writeBoardInput(machine_->board->memory, input::boardInputOf(control), held);
}

bool Emulator::runOneFrame() {
    // On a frontend's platform the result of present is passed on; in memory the frame always
    // reports true, and a failed present only goes uncounted.
    if (platform_ == nullptr) {
        machine_->emulate();
        return machine_->present();
    }
    // Nothing waits: emulated time moves on by a frame period, and the
    // frame-rate figure counts it.
    machine_->emulate();
    platform_->beginFrame();
    if (machine_->present()) machine_->count();
    // Either way the sound moves on by the same 800 samples, so whether anyone listens doesn't
    // change where the mixer stands.
    if (soundHeard_) platform_->sound().render(sound_.data(), sound_.size());
    else platform_->sound().skip(sound_.size());
    // Only marks the picture as out of date; the conversion waits until picture() asks for it.
    pictureTaken_ = false;
    return true;
}

bool Emulator::runFrame() {
    if (runAhead_ == 0) return runFrameAlone();
    // Counted once here, however many frames run ahead, because runOneFrame itself doesn't count.
    ++framesRun_;
    return platform_ != nullptr ? runFrameAheadInMemory() : runFrameAheadLive();
}

bool Emulator::runFrameAlone() {
    const bool shown = runOneFrame();
    ++framesRun_;
    return shown;
}

// Out-of-range requests are clamped: -2 becomes 0 and 5 becomes 3.
void Emulator::setRunAhead(int frames) { runAhead_ = frames < 0 ? 0 : frames > kMaxRunAhead ? kMaxRunAhead : frames; }

void Emulator::writeMemory(uint16_t address, const uint8_t* bytes, size_t size) {
    uint8_t* memory = machine_->board->memory;
    // The cast wraps past the end of the address space: two bytes written at 0xFFFF land at 0xFFFF
    // and 0x0000.
    for (size_t i = 0; i < size; ++i) memory[static_cast<uint16_t>(address + i)] = bytes[i];
}

void Emulator::reset() { machine_->resetCpu(); }

Emulator::Reload Emulator::reload(const std::string& romSet, std::string* error) {
    return reload(*romset::openRomSet(romSet.c_str()), error);
}

Emulator::Reload Emulator::reload(romset::RomSource& roms, std::string* error) {
    std::unique_ptr<Board> fresh;
    try {
        // The new set is read into a separate board, so a failure here returns before the running
        // machine is changed.
        fresh = std::make_unique<Board>(roms);
    } catch (const char* message) {
        *error = message;
        return Reload::failed;
    } catch (const std::bad_alloc&) {
        *error = "not enough memory to read the ROM set again";
        return Reload::failed;
    }
    if (fresh->sameRomSet(*machine_->board)) return Reload::sameSet;
    machine_->replaceRomSet(*fresh);
    // The board's latch and vector as a machine opened anew has them, so the
    // new program runs as it would from the start.
    frameInterruptLatch = 1;
    interruptVector = 0;
    // The replaced board starts with cleared memory, so the inputs still held are written into it
    // again.
    setInputs(inputs_);
    return Reload::done;
}

const uint8_t* Emulator::memory() const { return machine_->board->memory; }

const uint32_t* Emulator::picture() const {
    if (!pictureTaken_) takePicture();
    return picture_.data();
}

void Emulator::takePicture() const {
    // Set even when nothing is converted. Run-ahead relies on it: it takes the picture of the
    // frame ahead and then loads the earlier state, and a later picture() must not convert the
    // screen again.
    pictureTaken_ = true;
    if (platform_ == nullptr) return;
    const platform::SoftScreen& screen = platform_->screen();
    const platform::PALETTEENTRY* palette = screen.palette();
    uint32_t* out = picture_.data();
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            // Each pixel is a palette index; red 0x12, green 0x34 and blue 0x56 pack into
            // 0x00123456.
            const platform::PALETTEENTRY& colour = palette[screen.pixel(x, y)];
            *out++ = static_cast<uint32_t>(colour.peRed) << 16 | static_cast<uint32_t>(colour.peGreen) << 8 |
                     colour.peBlue;
        }
    }
}

const platform::SoftScreen& Emulator::screen() const { return platform_->screen(); }

size_t Emulator::stateSize() const { return machineStateSize(*machine_); }

std::vector<uint8_t> Emulator::saveState() const { return saveMachineState(*machine_); }

bool Emulator::loadState(const uint8_t* data, size_t size, std::string* reason) {
    std::string why;
    bool loaded = false;
    // Null and short data are refused before the loader sees them; data longer than a state is
    // passed on with its full size.
    if (data == nullptr)
        why = "no state given";
    else if (size < stateSize())
        why = "truncated";
    else
        loaded = loadMachineState(*machine_, data, size, &why);
    if (!loaded && reason != nullptr) *reason = why;
    // The loaded memory carries its own inputs. Without this copy, a later reload would write back
    // the ones held before the load.
    if (loaded) inputs_ = readBoardInputs(machine_->board->memory);
    return loaded;
}
