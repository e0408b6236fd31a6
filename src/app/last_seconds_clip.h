// The last seconds key: the last 30 s of the game (or what the rewind
// history holds) saved as a clip at once, without a recording started.
//
// The frame's thread hands over the oldest state the history keeps for those
// seconds and the board's inputs of every frame since (RewindHistory::replay);
// a worker thread opens a machine of its own on the same ROM set, runs the
// frames again from that state with those inputs, and encodes what they show
// and sound. The playing machine is never touched, so no frame of the game
// waits for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Emulator;

class LastSecondsClip {
public:
    static constexpr int kSeconds = 30;
    static constexpr size_t kFrames = static_cast<size_t>(kSeconds) * 60;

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
    // Runs the replay's frames on `core` (one opened on its own) and hands
    // every frame from the lead on to `sink`. False, with why, when the state
    // does not load.
    static bool rebuild(Emulator& core, const Replay& replay, const FrameSink& sink, std::string* error);

    LastSecondsClip();
    ~LastSecondsClip();
    LastSecondsClip(const LastSecondsClip&) = delete;
    LastSecondsClip& operator=(const LastSecondsClip&) = delete;

    // Starts the worker, which rebuilds the frames and writes them to `path`
    // (created empty by the caller).
    void start(Replay replay, std::string path);
    // Once the worker has closed the file: what to tell the player. Nothing
    // while it is still at work.
    std::optional<std::string> outcome();
    // Waits for the worker (the program is ending: the clip is still written).
    void wait();

private:
    void work(const Replay& replay);

    std::string path_;
    std::mutex mutex_;
    bool done_ = false;
    std::string result_;
    std::thread thread_;
};
