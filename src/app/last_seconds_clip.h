// The last seconds key: the last 30 s of the game (or what the rewind
// history holds) saved as a clip at once, without a recording started.
//
// The frame's thread takes the oldest state the history keeps for those
// seconds and the board's inputs of every frame since (RewindHistory::replay),
// writes them to a private temporary file and starts a second copy of the
// program on it (kWriterOption) at a lower priority. That copy opens a machine
// of its own on the same ROM set, runs the frames again from that state with
// those inputs, encodes what they show and sound, and ends with one line on
// stderr saying how it went. The playing machine is never touched and no
// frame of the game waits: the program looks whether the copy has ended once
// a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Emulator;

class LastSecondsClip {
public:
    static constexpr int kSeconds = 30;
    static constexpr size_t kFrames = static_cast<size_t>(kSeconds) * 60;
    // The copy's command line: kWriterOption REPLAYFILE OUTFILE, first of all.
    // The player's --help does not list it.
    static constexpr const char* kWriterOption = "--write-last-seconds";
    // False where the key is refused: a build without video files (the
    // Windows one), or a system where the program cannot start itself again.
    static bool available();

    // What the frames are rebuilt from.
    struct Replay {
        std::string romSet;           // as Emulator::open takes it
        std::vector<uint8_t> state;   // the state before the first frame
        std::vector<uint32_t> notes;  // each frame's inputs (packBoardInputs)
        size_t lead = 0;              // the first frames, run but not in the clip
    };

    // One rebuilt frame: the playfield (0x00RRGGBB) and its sound. False
    // stops the rebuild.
    using FrameSink = std::function<bool(const uint32_t* picture, const int16_t* samples, size_t count)>;
    // Runs the replay's frames on `core` (the only one open) and hands every
    // frame from the lead on to `sink`. False, with why, when the state does
    // not load.
    static bool rebuild(Emulator& core, const Replay& replay, const FrameSink& sink, std::string* error);

    // The copy's whole work: reads the replay file, rebuilds its frames on a
    // machine opened in memory and encodes them into `path` (created empty by
    // the program, removed again on failure). What to tell the player, in *said.
    static bool writeClip(const std::string& replayFile, const std::string& path, std::string* said);
    // For a program's main: when the command line is kWriterOption's, does
    // the copy's work at a lower priority, removes the replay file, says its
    // line on stderr and gives the exit code (0 written, 1 not, 2 a bad
    // command line). Nothing for any other command line.
    static std::optional<int> runWriterOption(int argc, char** argv);

    LastSecondsClip();
    ~LastSecondsClip();
    LastSecondsClip(const LastSecondsClip&) = delete;
    LastSecondsClip& operator=(const LastSecondsClip&) = delete;

    // Writes the replay file and starts the copy, which writes the clip to
    // `path` (created empty by the caller). False, with why, when either
    // could not be done; nothing is left behind then.
    bool start(const Replay& replay, const std::string& path, std::string* error);
    // Once the copy has ended: what to tell the player. Nothing while it is
    // still at work. Never waits.
    std::optional<std::string> outcome();
    // Waits for the copy (the program is ending: the clip is still written).
    void wait();

private:
    // Reads what the copy has said so far, without waiting; true once its
    // end of the pipe is closed.
    bool readSaid();
    // The copy has ended with `status` (-1: not known): the result, the
    // replay file removed, and the clip's file too unless it was written.
    void ended(int status);

    std::string path_;
    std::string replayFile_;
    int child_ = -1;   // its process id
    int said_ = -1;    // the read end of its stderr
    std::string heard_;
    std::optional<std::string> result_;
};
