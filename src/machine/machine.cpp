#include "machine/machine.h"

#include "board/board.h"
#include "board/cpu_driver.h"
#include "romset/rom_source.h"
#include "sound/sound_device.h"
#include "video/renderer.h"

Machine* theMachine = nullptr;
int32_t displayedFrameRate = 0;

// The source lives until the delegated constructor has read the set.
Machine::Machine(platform::Platform& platform, platform::HWND window, const char* romDirectory)
    : Machine(platform, window, *romset::openRomSet(romDirectory)) {}

Machine::Machine(platform::Platform& platform, platform::HWND window, romset::RomSource& roms)
    : display(platform), clock(platform.performanceCounter()) {
    try {
        // The ROM set is read before the display is touched, so a missing file
        // is reported while the desktop is still in its normal mode.
        board = new Board(roms);
        display.createDisplay(window);
        display.createSurfaces();
        renderer = new Renderer(display.directDraw, board);
        cpuDriver = new CpuDriver(board);
        soundDevice = new SoundDevice(board, window, platform);
        display.uploadPalette(*renderer);
        clock.start();
    } catch (...) {
        // Whatever was built goes again before the message leaves, so the
        // failure is shown on the normal desktop with the sound device closed.
        release();
        throw;
    }
}

Machine::~Machine() { release(); }

void Machine::release() {
    // The board goes after everything that points into it; the display last,
    // which puts the desktop mode back.
    delete renderer;
    renderer = nullptr;
    delete cpuDriver;
    cpuDriver = nullptr;
    delete soundDevice;
    soundDevice = nullptr;
    delete board;
    board = nullptr;
    display.releaseDisplay();
}

void Machine::runFrame() {
    emulate();
    if (present()) pace();
}

void Machine::emulate() {
    cpuDriver->runSlice();
    // After the slice, so the snapshot shows the state at the end of the frame's CPU time.
    board->snapshotRegisters();
    soundDevice->updateVoices();
}

// A failed lock skips the drawing only; a copy that failed for good ends
// the frame here, neither waited for nor counted.
bool Machine::present() { return display.presentFrame(*renderer, displayedFrameRate) != PresentOutcome::CopyFailed; }

void Machine::pace() {
    clock.wait();
    count();
}

void Machine::count() { clock.count(displayedFrameRate); }

void Machine::turboOn() { clock.turboOn(); }

void Machine::turboOff() { clock.turboOff(); }

void Machine::resetCpu() { cpuDriver->reset(); }

void Machine::pause() {
    if (soundDevice != nullptr) soundDevice->stopVoices();
}

void Machine::resume() { clock.restart(); }
