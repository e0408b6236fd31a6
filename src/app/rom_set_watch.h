// kelvoran --watch: the ROM set looked at between frames, a few times a second
// on the program's own clock (a stat of each file, nothing read), and read
// again once a change has settled (emulator/rom_set_reloader.h). While the
// game is paused nothing is looked at; the change is seen when it goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emulator/rom_set_reloader.h"

class Emulator;
class ProgramSession;
namespace platform {
class PerformanceCounter;
}

class PacedRomSetWatch {
public:
    static constexpr int64_t kLooksPerSecond = 4;

    // The files as they are now are the running set's: made before the set is read.
    PacedRomSetWatch(platform::PerformanceCounter& clock, std::string romSet, std::vector<std::string> alsoWatched);

    // Before a frame: a look when a quarter of a second has gone by since the
    // last one, and the reload when the change it sees has settled.
    RomSetReloader::Outcome betweenFrames(Emulator& core, std::string* message);

private:
    int64_t now() const;

    platform::PerformanceCounter& clock_;
    int64_t period_ = 1;
    int64_t nextLook_ = 0;
    RomSetReloader reloader_;
};

// Puts `watch` between the session's frames until the session ends: a
// reload is told through the session's reporter `report`, the rewind history
// of the old program goes, the high scores are not kept (the game is being
// built), and `afterReload` is told (the debugger's labels and breakpoints).
void watchBetweenFrames(ProgramSession& session, PacedRomSetWatch& watch,
                        std::function<void(const std::string&)> report, std::function<void()> afterReload);
