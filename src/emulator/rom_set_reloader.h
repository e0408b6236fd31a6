// Keeps a running frame core on its ROM set while the set's files are built
// again (--watch): each poll looks at the files (and any others the build
// writes with them, such as a label file), and once a change has settled the
// set is read again and put in place (Emulator::reload). A set that fails is
// told once and the running game goes on untouched; the next change that
// settles is tried again. How often to poll is the frontend's choice: the
// program on its clock, the headless runner on its frame count.
#pragma once

#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "files/file_set_watch.h"

class RomSetReloader {
public:
    // romSet as Emulator::open takes it (empty: the current directory);
    // alsoWatched: more files whose change counts as the set's.
    explicit RomSetReloader(std::string romSet, std::vector<std::string> alsoWatched = {});

    enum class Outcome {
        none,      // nothing to do: no change, or one still being written, or the same files again
        reloaded,  // the new set runs from its start
        failed,    // the new set could not be read; the old one runs on
    };
    // One look at the files; on a change that settled, the reload. `message`
    // is what to tell the player after a reload or a failure.
    Outcome poll(Emulator& core, std::string* message);

private:
    std::string romSet_;
    files::FileSetWatch watch_;
};
