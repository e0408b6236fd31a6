// The one object that puts the emulator together: it owns the Board, the
// Renderer, the CpuDriver, the SoundDevice and the display, builds them in a
// fixed order, and runs one emulated frame per runFrame call.
#pragma once

#include <cstdint>

#include "machine/frame_clock.h"
#include "platform/platform.h"
#include "video/display.h"

class Board;
class Renderer;
class CpuDriver;
class SoundDevice;
namespace romset {
class RomSource;
}

class Machine {
public:
    // romDirectory null: the ROM set is read from the current directory.
    // Throws a pointer to a constant message string on any failure, after
    // releasing what it had already built.
    Machine(platform::Platform& platform, platform::HWND window, const char* romDirectory = nullptr);
    // The same with the ROM set's files from `roms` (one handed over in memory).
    Machine(platform::Platform& platform, platform::HWND window, romset::RomSource& roms);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // One emulated frame: emulate, present and, unless presenting failed for
    // good, pace. A frontend that times or shows frames its own way calls
    // the three steps itself.
    void runFrame();
    // The CPU's slice (and the frame interrupt), the register snapshot, the voice update.
    void emulate();
    // The frame drawn and copied to the screen. False when the copy failed
    // for good: such a frame is neither waited for nor counted.
    bool present();
    // The wait until the frame's time is up, then the frame counted towards the readout.
    void pace();
    void turboOn();
    void turboOff();
    void resetCpu();
    // Pausing silences the voices (the next frame starts them again);
    // resuming restarts the frame clock, so no frame is hurried or held back
    // for the time spent paused.
    void pause();
    void resume();

    Board* board = nullptr;
    Renderer* renderer = nullptr;
    CpuDriver* cpuDriver = nullptr;
    SoundDevice* soundDevice = nullptr;
    Display display;
    FrameClock clock;

private:
    // Deletes the four objects and releases the display, each only if it exists.
    void release();
};

extern Machine* theMachine;
extern int32_t displayedFrameRate;
