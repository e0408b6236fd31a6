// kelvoran-headless: the emulator's own WinMain and message loop on the
// headless backend, steered frame by frame from the window system's idle hook.
//
// Each time the loop finds its queue empty, the hook first renders the sound
// of the frame that just ran, then delivers the scripted keys for the next
// frame as key messages (the loop dispatches them to WindowProc), and once they
// are handled moves the simulated counter on by one frame period so that the
// frame's wait ends at once. After the last frame, or before a frame whose keys
// include Escape, it takes the memory and the picture, then closes the window
// (WM_CLOSE) and the program shuts down the normal way.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "runner_options.h"

// The whole program: parses `arguments` (without the program name), runs, and
// writes the outputs. Returns the process exit code; messages go to `out`
// (usage) and `err` (one line per failure).
int runHeadlessMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The same, with the debugger's commands (--debug) read from `in`.
int runHeadlessMain(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                    std::ostream& err);
