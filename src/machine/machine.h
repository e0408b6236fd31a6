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

    // One frame in its three steps, in this order: emulate (the CPU's slice,
    // the register snapshot, the voice update), present (the picture drawn and
    // copied to the screen; false when the copy failed for good, and such a
    // frame is neither paced nor counted) and pace (the wait for the frame's
    // time and the frame-rate count). A frontend that paces the frames itself
    // calls the first two and leaves the wait out.
    void runFrame();
    void emulate();
    bool present();
    void pace();
    // The frame-rate count alone, for frames paced on emulated time.
    void count();
    void turboOn();
    void turboOff();
    void resetCpu();
    // Puts the ROM set of `fresh`, read completely beforehand, in place of
    // the running one: the board as at power-on with the new chips, the
    // palette and the voices' waveforms made again from them, the CPU reset.
    // The display, the sound device and the frame clock go on as they were.
    void replaceRomSet(const Board& fresh);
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
