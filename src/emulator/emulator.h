// The one narrow way a frontend drives the emulated machine: open it on a ROM
// set, set the inputs for the next frame, run a frame, reset, save and load the
// state as bytes, and take the picture and the sound of the last frame.
//
// The frontend paces: runFrame never waits for real time. Nothing here reaches
// a window, a sound card or a clock; the picture and the samples are handed
// out in memory, and the same ROM set, inputs and calls give the same picture,
// samples and state bytes on every run.
//
// The CPU core is one per process, so at most one Emulator exists at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board_inputs.h"
#include "platform/picture_size.h"

class Machine;
namespace platform {
class MemoryPlatform;
}
namespace romset {
class RomSource;
}

// The name the emulator's users first knew the board's inputs by.
using FrameInputs = BoardInputs;

class Emulator {
public:
    // The playfield, without the frame-rate line under it.
    static constexpr int kPictureWidth = platform::kPictureWidth;
    static constexpr int kPictureHeight = platform::kPlayfieldHeight;
    static constexpr uint32_t kSampleRate = 48000;
    static constexpr size_t kSamplesPerFrame = kSampleRate / 60;  // 800
    static constexpr int kFramesPerSecond = 60;

    // Reads the ROM set from `romSet` (a folder; empty: the current directory).
    // Null on failure, with the message the program would show (the file and
    // the reason included) in *error.
    static std::unique_ptr<Emulator> open(const std::string& romSet, std::string* error);
    // The same with the set's files from `roms` (one handed over in memory).
    static std::unique_ptr<Emulator> open(romset::RomSource& roms, std::string* error);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Held until changed; the board's program reads them during the next frame.
    void setInputs(const BoardInputs& inputs);
    // One frame: the CPU's slice and the frame interrupt, the picture and the
    // frame's sound, ready for picture() and sound().
    void runFrame();
    // The board's CPU reset (the reset key): memory and latches keep their values.
    void reset();

    // Run-ahead: after each frame the machine runs `frames` more (0 to 3)
    // with the inputs held now, picture() and sound() become those of the
    // last of them, and the machine goes back to where the frame left it.
    // The picture and sound then come `frames` frames early: the same as the
    // unbroken run's, as long as the inputs stay the same meanwhile.
    static constexpr int kMaxRunAhead = 3;
    void setRunAhead(int frames);
    int runAhead() const { return runAhead_; }

    // The same for every state of one build and ROM set.
    size_t stateSize() const;
    std::vector<uint8_t> saveState() const;
    // A state that is refused (damaged, from another ROM set or format) leaves
    // the machine as it was, and *reason says why.
    bool loadState(const uint8_t* data, size_t size, std::string* reason);

    // kPictureWidth x kPictureHeight pixels, 0x00RRGGBB, row by row, as of the last frame.
    const uint32_t* picture() const { return picture_.data(); }
    // The last frame's kSamplesPerFrame samples, mono, signed 16-bit.
    const int16_t* sound() const { return sound_.data(); }
    uint64_t framesRun() const { return framesRun_; }
    // The Z80's 64 KB address space, as the board's program sees it.
    const uint8_t* memory() const;
    // Writes bytes into the address space between frames, as loading a state
    // does (plain RAM: no cell is redrawn for it).
    void writeMemory(uint16_t address, const uint8_t* bytes, size_t size);

private:
    Emulator();
    void takePicture();
    void runOneFrame();

    std::unique_ptr<platform::MemoryPlatform> platform_;
    std::unique_ptr<Machine> machine_;
    BoardInputs inputs_;
    std::vector<uint32_t> picture_;
    std::vector<int16_t> sound_;
    uint64_t framesRun_ = 0;
    int runAhead_ = 0;
};
