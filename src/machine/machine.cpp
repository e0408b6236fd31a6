#include "machine/machine.h"

#include "board/board.h"
#include "board/cpu_driver.h"
#include "sound/sound_device.h"
#include "video/renderer.h"

Machine* theMachine = nullptr;
int32_t displayedFrameRate = 0;

Machine::Machine(platform::Platform& platform, platform::HWND window, const char* romDirectory)
    : display(platform), clock(platform.performanceCounter()) {
    build(platform, window, [romDirectory] { return new Board(romDirectory); });
}

Machine::Machine(platform::Platform& platform, platform::HWND window, romset::RomSource& roms)
    : display(platform), clock(platform.performanceCounter()) {
    build(platform, window, [&roms] { return new Board(roms); });
}

void Machine::build(platform::Platform& platform, platform::HWND window, const std::function<Board*()>& makeBoard) {
    try {
        // The ROM set is read before the display is touched, so a missing file
        // is reported while the desktop is still in its normal mode.
        board = makeBoard();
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
    cpuDriver->runSlice();
    // After the slice, so the snapshot shows the state at the end of the frame's CPU time.
    board->snapshotRegisters();
    soundDevice->updateVoices();
    // A failed lock skips the drawing only; a copy that failed for good ends
    // the frame here, neither waited for nor counted.
    if (display.presentFrame(*renderer, displayedFrameRate) == PresentOutcome::CopyFailed) return;
    clock.wait();
    clock.count(displayedFrameRate);
}

void Machine::turboOn() { clock.turboOn(); }

void Machine::turboOff() { clock.turboOff(); }

void Machine::resetCpu() { cpuDriver->reset(); }

void Machine::pause() {
    if (soundDevice != nullptr) soundDevice->stopVoices();
}

void Machine::resume() { clock.restart(); }
