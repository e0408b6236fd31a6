// Where one sound buffer is in its playback, as the mixer behind it sees it:
// enough for a saved state to carry the sound on sample for sample after a
// load. The buffer's content is not part of it: the program that wrote the
// content writes it again.
#pragma once

#include <cstdint>

namespace platform {

struct SoundBufferPlayback {
    bool playing = false;         // between Play and Stop (a one-shot that ran out still counts: see ended)
    bool looping = false;
    uint32_t rate = 0;            // samples per second
    int32_t volume = 0;           // hundredths of a decibel, -10000..0
    int32_t pan = 0;              // -10000..10000
    uint64_t position = 0;        // samples into the buffer, 32.32 fixed point
    float gain = 0.0f;            // the mixer's gain now (a volume change ramps towards the new one)
    bool ended = false;           // a one-shot play ran out
    bool restartPending = false;  // a Play the mixer has not picked up yet
};

}  // namespace platform
