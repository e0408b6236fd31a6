// The program's high scores kept from run to run (src/highscore): at the
// first frame the running set's entry is looked up (the user's folder beside
// the config file first, then the one shipped beside the program) and its
// saved scores read (a set without an entry is said to keep none); they go
// into memory once the entry's ready condition holds, and after a CPU reset
// those from just before it go back in once the boot is over; at the quit
// the scores are saved. A recording or a
// playback neither restores nor saves them: a replay starts as the recording
// did, and a run that started from nothing must not lower the kept score.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "highscore/high_score_keeper.h"

class Machine;

class HighScoreKeeping {
public:
    using Reporter = std::function<void(const std::string&)>;

    HighScoreKeeping();
    ~HighScoreKeeping();

    // Where the entries are looked for, in order, and where the scores are
    // saved. Until this is called nothing is kept (the headless runner).
    void setFolders(std::vector<std::filesystem::path> entryFolders, std::filesystem::path dataFolder);
    // A recording or a playback: nothing restored, nothing saved.
    void setReplay(bool replay) { replay_ = replay; }

    // True when it wrote the saved scores into the machine's memory.
    bool afterFrame(Machine& machine, const Reporter& report);
    // Just before a CPU reset, whose boot clears the game's work RAM.
    void beforeReset(const Machine& machine);
    // At the quit: the scores saved; a failure said through `report`.
    void finish(const Machine& machine, const Reporter& report);

    // $XDG_CONFIG_HOME/kelvoran/highscore, then "highscore" beside the program
    // (the build's), then the installed game's entries as seen from the
    // installed program's folder (share/kelvoran/highscore).
    static std::vector<std::filesystem::path> defaultEntryFolders();

private:
    void start(const Machine& machine, const Reporter& report);

    bool started_ = false;
    bool replay_ = false;
    bool foldersSet_ = false;
    std::vector<std::filesystem::path> entryFolders_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<highscore::HighScoreKeeper> keeper_;
};
