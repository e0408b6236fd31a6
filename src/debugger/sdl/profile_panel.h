// The debugger's view of the profile: each routine's calls and its inclusive
// and exclusive cycles, in all and a frame, sorted by the column clicked
// (the busiest first), with the buttons that start, zero and stop it.
#pragma once

#include <functional>
#include <string>

class Profiler;

namespace debugger_sdl {

class ProfilePanel {
public:
    // `profiler` null: the profile is off. The buttons run console commands
    // through `execute` (profile on, reset, off).
    void draw(const Profiler* profiler, const std::function<void(const std::string&)>& execute);
};

}  // namespace debugger_sdl
