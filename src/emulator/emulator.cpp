#include "emulator/emulator.h"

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

bool anEmulatorIsOpen = false;

}  // namespace

Emulator::Emulator()
    : platform_(std::make_unique<platform::MemoryPlatform>()),
      picture_(static_cast<size_t>(kPictureWidth) * kPictureHeight, 0),
      sound_(kSamplesPerFrame, 0) {}

std::unique_ptr<Emulator> Emulator::open(const std::string& romSet, std::string* error) {
    return open(*romset::openRomSet(romSet.c_str()), error);
}

std::unique_ptr<Emulator> Emulator::open(romset::RomSource& roms, std::string* error) {
    if (anEmulatorIsOpen) {
        *error = "the emulator is already running";
        return nullptr;
    }
    std::unique_ptr<Emulator> emulator(new Emulator());
    platform::WindowSystem& windows = emulator->platform_->windowSystem();
    platform::HWND window = windows.CreateWindowExA(0, "", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // The CPU's cycle counters, the board's interrupt latch and vector and the
    // frame-rate figure are process-wide and go into saved states: a machine
    // opened again starts them as one in a new process does, so the same
    // frames give the same picture, sound and state bytes.
    cpuSetCycleCounters(0, 0);
    frameInterruptLatch = 1;
    interruptVector = 0;
    displayedFrameRate = 0;
    try {
        emulator->machine_ = std::make_unique<Machine>(*emulator->platform_, window, roms);
    } catch (const char* message) {
        *error = message;
        return nullptr;
    } catch (const std::bad_alloc&) {
        *error = "Error allocating memory block";
        return nullptr;
    }
    anEmulatorIsOpen = true;
    return emulator;
}

Emulator::~Emulator() {
    if (machine_ == nullptr) return;
    machine_.reset();
    anEmulatorIsOpen = false;
}

void Emulator::setInputs(const BoardInputs& inputs) {
    inputs_ = inputs;
    writeBoardInputs(machine_->board->memory, inputs);
}

void Emulator::runOneFrame() {
    platform_->beginFrame();
    machine_->runFrame();
    platform_->sound().render(sound_.data(), sound_.size());
}

void Emulator::runFrame() {
    runOneFrame();
    ++framesRun_;
    if (runAhead_ > 0) {
        const std::vector<uint8_t> now = saveState();
        for (int i = 0; i < runAhead_; ++i) runOneFrame();
        takePicture();
        std::string reason;
        loadState(now.data(), now.size(), &reason);  // this build's own state: always loads
        return;
    }
    takePicture();
}

void Emulator::setRunAhead(int frames) { runAhead_ = frames < 0 ? 0 : frames > kMaxRunAhead ? kMaxRunAhead : frames; }

void Emulator::writeMemory(uint16_t address, const uint8_t* bytes, size_t size) {
    uint8_t* memory = machine_->board->memory;
    for (size_t i = 0; i < size; ++i) memory[static_cast<uint16_t>(address + i)] = bytes[i];
}

void Emulator::reset() { machine_->resetCpu(); }

const uint8_t* Emulator::memory() const { return machine_->board->memory; }

void Emulator::takePicture() {
    const platform::SoftScreen& screen = platform_->screen();
    const platform::PALETTEENTRY* palette = screen.palette();
    uint32_t* out = picture_.data();
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const platform::PALETTEENTRY& colour = palette[screen.pixel(x, y)];
            *out++ = static_cast<uint32_t>(colour.peRed) << 16 | static_cast<uint32_t>(colour.peGreen) << 8 |
                     colour.peBlue;
        }
    }
}

size_t Emulator::stateSize() const { return machineStateSize(*machine_); }

std::vector<uint8_t> Emulator::saveState() const { return saveMachineState(*machine_); }

bool Emulator::loadState(const uint8_t* data, size_t size, std::string* reason) {
    std::string why;
    bool loaded = false;
    if (data == nullptr)
        why = "no state given";
    else if (size < stateSize())
        why = "truncated";
    else
        loaded = loadMachineState(*machine_, data, size, &why);
    if (!loaded && reason != nullptr) *reason = why;
    return loaded;
}
