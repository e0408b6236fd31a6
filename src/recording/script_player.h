// Plays a key script back in the program: before each frame, the controls the
// script gives for it, in the script's order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "input/controls.h"
#include "recording/input_script.h"

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptedKey> keys);

    // Calls `deliver` for every scripted change before frame `frame`.
    void deliverBefore(int64_t frame, const std::function<void(input::Control control, bool down)>& deliver);
    bool finished() const { return next_ >= keys_.size(); }
    // The machine was taken back (the debugger): the changes from before
    // frame `frame` on are delivered again as those frames run again.
    void goBackTo(int64_t frame);

private:
    std::vector<ScriptedKey> keys_;
    size_t next_ = 0;
};
