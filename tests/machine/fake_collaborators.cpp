/*
 * Replaces the machine's collaborators with bodies that do little more than append their names to
 * script.events. The steps that can fail go through step(), which may throw what the test asked
 * for; the others push their name directly. Board owns a 64 KB block of memory, and CpuDriver
 * publishes it through the global boardMemory. The script and the globals outlive a single test,
 * so reset() has to run between tests.
 */
#include "machine/fake_collaborators.h"

#include <cstdlib>
#include <new>

#include "board/board.h"
#include "board/bus_handlers.h"
#include "board/cpu_driver.h"
#include "machine/machine.h"
#include "sound/sound_device.h"
#include "video/renderer.h"

namespace fake {

Script script;

namespace {

// Messages live as long as the program, as thrown message strings do.
const char* const kMessages[][2] = {
    {"Board", "Missing ROM file"},
    {"createDisplay", "Display mode failed"},
    {"createSurfaces", "Surface failed"},
    {"SoundDevice", "Sound failed"},
    {"uploadPalette", "Palette failed"},
};

// The name is recorded before the hook and the throw, so a failing step still shows in the events.
// throwBadAlloc matters only when throwAt names this step; otherwise the exception is a const
// char* from the table.
void step(const std::string& name) {
    script.events.push_back(name);
    if (script.beforeStep) script.beforeStep(name);
    if (script.throwAt != name) return;
    if (script.throwBadAlloc) throw std::bad_alloc();
    for (const auto& entry : kMessages)
        if (name == entry[0]) throw entry[1];
    throw "unknown step";
}

}  // namespace

std::string messageFor(const std::string& name) {
    for (const auto& entry : kMessages)
        if (name == entry[0]) return entry[1];
    return "";
}

// The pointers are only set to null; nothing is freed here.
void reset() {
    script = Script{};
    theMachine = nullptr;
    displayedFrameRate = 0;
    boardMemory = nullptr;
}

}  // namespace fake

using fake::script;

// Board: owns the address space with the input bytes at their idle values.
Board::Board(romset::RomSource&) {
    // Comes before the allocation: if it throws, ~Board does not run and there is no memory to
    // free.
    fake::step("Board");
    memory = static_cast<uint8_t*>(std::calloc(65536, 1));
    memory[0x5000] = memory[0x5040] = memory[0x5080] = memory[0x50C0] = 0xFF;
}
Board::~Board() {
    script.events.push_back("~Board");
    std::free(memory);
}
void Board::snapshotRegisters() { script.events.push_back("snapshotRegisters"); }

uint8_t* boardMemory = nullptr;

// Reads the board's memory pointer, so the Board must be built first.
CpuDriver::CpuDriver(Board* board) : board(board) {
    script.events.push_back("CpuDriver");
    boardMemory = board->memory;
}
void CpuDriver::runSlice() {
    script.events.push_back("runSlice");
    if (script.onRunSlice) script.onRunSlice();
}
void CpuDriver::reset() { script.events.push_back("reset"); }

Renderer::Renderer(platform::IDirectDraw* directDraw, Board* board) : directDraw(directDraw), board(board) {
    script.events.push_back("Renderer");
}

// A throw here leaves the object unbuilt, so no ~SoundDevice event follows.
SoundDevice::SoundDevice(Board* board, platform::HWND, platform::Platform&) : board(board) {
    fake::step("SoundDevice");
}
SoundDevice::~SoundDevice() { script.events.push_back("~SoundDevice"); }
void SoundDevice::updateVoices() { script.events.push_back("updateVoices"); }
void SoundDevice::stopVoices() { script.events.push_back("stopVoices"); }

Display::Display(platform::Platform& platform) : platform_(platform) {}
Display::~Display() { script.events.push_back("~Display"); }
void Display::createDisplay(platform::HWND) { fake::step("createDisplay"); }
void Display::createSurfaces() { fake::step("createSurfaces"); }
void Display::releaseDisplay() { script.events.push_back("releaseDisplay"); }
void Display::uploadPalette(const Renderer&) { fake::step("uploadPalette"); }
// The same outcome is returned on each call until the test changes it.
PresentOutcome Display::presentFrame(Renderer&, int32_t frameRate) {
    script.events.push_back("presentFrame");
    script.frameRates.push_back(frameRate);
    return script.outcome;
}
