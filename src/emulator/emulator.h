// The frame core every frontend drives: open it on a ROM set, set the inputs
// for the next frame, run a frame (with run-ahead when asked for), reset,
// save and load the state as bytes, and take the picture and the sound of the
// last frame.
//
// runFrame never waits for real time: a frontend that paces (the program on
// SDL or Windows) waits after it, on the machine's frame clock. Opened on its
// own (open), the core reaches no window, sound card or clock: the picture
// and the samples are handed out in memory, and the same ROM set, inputs and
// calls give the same picture, samples and state bytes on every run. Opened
// on a frontend's platform and window (openOn), that platform's display shows
// each frame and its sound card plays the voices as they go.
//
// The CPU core is one per process, so at most one Emulator exists at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board_inputs.h"
#include "input/controls.h"
#include "platform/picture_size.h"
#include "platform/window_system.h"

class Machine;
namespace platform {
class MemoryPlatform;
class Platform;
class SoftScreen;
}
namespace romset {
class RomSource;
}

// The name the emulator's users first knew the board's inputs by.
using FrameInputs = BoardInputs;

// Sets the field of one of the board's inputs (input::isBoardInput).
void setHeld(FrameInputs& inputs, input::Control control, bool held);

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
    // On the frontend's own platform and window; romSet: a folder or a zip
    // (null: the current directory). The display and the sound card are the
    // platform's: picture() and sound() stay black and silent.
    static std::unique_ptr<Emulator> openOn(platform::Platform& host, platform::HWND window, const char* romSet,
                                            std::string* error);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Held until changed; the board's program reads them during the next frame.
    void setInputs(const FrameInputs& inputs);
    const FrameInputs& inputs() const { return inputs_; }
    // One of the board's inputs alone (input::isBoardInput): only its own bit
    // is written, whatever the others hold.
    void setInput(input::Control control, bool held);
    // One frame: the CPU's slice and the frame interrupt, the picture and the
    // frame's sound, ready for picture() and sound(), the frames ahead run
    // when run-ahead is on. False when the display failed for good to show
    // it: such a frame is neither paced nor counted.
    bool runFrame();
    // The same without run-ahead: a frame run again from a kept state
    // (rewind), or one a debugger holds, whose frames ahead would stop at its
    // breakpoints unseen.
    bool runFrameAlone();
    // The board's CPU reset (the reset key): memory and latches keep their values.
    void reset();

    // A new ROM set in place of the running one, between frames (a program
    // rebuilt while it runs): the set is read and checked completely before
    // anything changes, so one that fails (a file missing, short or half
    // written, a damaged archive) leaves the machine running as it was, with
    // the reason in *error. One that loads starts as the board would with
    // those chips fitted: memory cleared, the program from its reset, the
    // palette and the graphics and waveforms decoded again; the inputs held
    // now stay held. The same nine files as the running ones change nothing.
    enum class Reload { done, sameSet, failed };
    Reload reload(romset::RomSource& roms, std::string* error);
    // romSet: a folder or a zip, as open takes it (empty: the current directory).
    Reload reload(const std::string& romSet, std::string* error);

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
    // the machine as it was, and *reason says why. One that loads brings its
    // inputs with it: inputs() are then those its memory holds.
    bool loadState(const uint8_t* data, size_t size, std::string* reason);

    // kPictureWidth x kPictureHeight pixels, 0x00RRGGBB, row by row, as of the last frame.
    const uint32_t* picture() const;
    // The whole screen of the last frame in palette indices, the frame-rate
    // line under the playfield included (224 x 296); opened on its own only.
    const platform::SoftScreen& screen() const;
    // The last frame's kSamplesPerFrame samples, mono, signed 16-bit.
    const int16_t* sound() const { return sound_.data(); }
    // Off: nobody listens, so the frames' samples are not made (sound() stays
    // silent); the mixer still moves on by them, so states hold where it is.
    void setSoundHeard(bool heard) { soundHeard_ = heard; }
    uint64_t framesRun() const { return framesRun_; }
    // The Z80's 64 KB address space, as the board's program sees it.
    const uint8_t* memory() const;
    // Writes bytes into the address space between frames, as loading a state
    // does (plain RAM: no cell is redrawn for it).
    void writeMemory(uint16_t address, const uint8_t* bytes, size_t size);

    // The machine itself, for what looks inside it between frames (the
    // debugger, the slots' pictures, the high scores kept).
    Machine& machine() { return *machine_; }
    const Machine& machine() const { return *machine_; }

private:
    explicit Emulator(std::unique_ptr<platform::MemoryPlatform> memory);
    static std::unique_ptr<Emulator> build(std::unique_ptr<Emulator> emulator, platform::Platform& host,
                                           platform::HWND window, romset::RomSource& roms, const char* noMemory,
                                           std::string* error);
    // The screen through its palette into picture_, now (run-ahead's frame
    // ahead) or when picture() is next asked for.
    void takePicture() const;
    // One frame as the machine runs it; in memory also paced on the
    // emulated clock (which never waits) and heard into sound().
    bool runOneFrame();
    // Run-ahead (run_ahead.cpp): in memory every frame ahead is heard and the
    // mixer goes back with the state; on a sound card, which has played on,
    // the voices take the frame ahead's registers instead.
    bool runFrameAheadInMemory();
    bool runFrameAheadLive();

    std::unique_ptr<platform::MemoryPlatform> platform_;  // null on a frontend's platform
    std::unique_ptr<Machine> machine_;
    FrameInputs inputs_;
    mutable std::vector<uint32_t> picture_;
    mutable bool pictureTaken_ = true;
    std::vector<int16_t> sound_;
    bool soundHeard_ = true;
    uint64_t framesRun_ = 0;
    int runAhead_ = 0;
};
