// kelvoran-headless: the frame core on its own, frame after frame as fast as
// it runs, with the key script's inputs before each frame and the picture,
// the sound, the video, the memory and the state written out. Nothing waits
// and the emulation reads no clock: the frame-rate figure under the playfield
// counts emulated time (only the progress line of a long --video at a
// terminal looks at the wall clock).
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "runner_options.h"

// The whole program: parses `arguments` (without the program name), runs, and
// writes the outputs. Returns the process exit code; messages go to `out`
// (usage) and `err` (one line per failure).
int runHeadlessMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// What a test can do inside the run: told before each frame that runs
// (numbered from 0), before the --watch look and the frame's keys.
struct RunnerHooks {
    std::function<void(int64_t frame)> beforeFrame;
};

// The same, with the debugger's commands (--debug) read from `in`.
int runHeadlessMain(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                    std::ostream& err, const RunnerHooks& hooks = {});
