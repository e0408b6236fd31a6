// Keeps a run's inputs as a Replay while it is played: the inputs before each
// frame, the resets and the frontend's writes between frames, a frame taken back when the run steps
// back (rewind), and a fresh start from power-on or from a state.
#pragma once

#include <cstdint>
#include <vector>

#include "recording/replay_link.h"

class ReplayRecorder {
public:
    // From now on, on the set `romSet`; `startState` empty: from power-on.
    void start(uint32_t romSet, std::vector<uint8_t> startState = {});
    // A reset before the next frame.
    void reset() { resetPending_ = true; }
    // The next frame runs with `bits` (replayBits) held.
    void frame(uint8_t bits);
    // Bytes the frontend wrote into memory before the next frame (ReplayWrite).
    void write(uint16_t address, const uint8_t* bytes, size_t size);
    // The last frame is undone (the machine went back to before it); false
    // when there is none.
    bool dropLastFrame();

    const Replay& replay() const { return replay_; }

private:
    Replay replay_;
    uint8_t held_ = 0;
    bool resetPending_ = false;
};
