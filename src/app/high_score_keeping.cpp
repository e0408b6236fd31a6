/*
 * Connects the machine's frames, resets and quit to a high-score keeper made for the running ROM
 * set. The first call of afterFrame runs start, which creates keeper_ only if no replay is set,
 * folders were given, the set is identified, an entry matches and there is a data folder. While
 * keeper_ is null, the frame, reset and quit steps do nothing. start runs once, so setFolders and
 * setReplay must be called before the first frame.
 */
#include "app/high_score_keeping.h"

#include <system_error>

#include "board/board.h"
#include "input/input_config.h"
#include "machine/machine.h"
#include "state/machine_state.h"
#include "state/quick_slot.h"

// The installed game's high-score entries as seen from the installed
// program's folder; empty: not an installed build.
#ifndef KELVORAN_INSTALLED_HIGHSCORE
#define KELVORAN_INSTALLED_HIGHSCORE ""
#endif

namespace fs = std::filesystem;

HighScoreKeeping::HighScoreKeeping() = default;

HighScoreKeeping::~HighScoreKeeping() = default;

std::vector<fs::path> HighScoreKeeping::defaultEntryFolders() {
    std::vector<fs::path> folders;
    const std::string config = input::defaultConfigPath();
    // With no config path the user's folder is left out, and the folders beside the program move
    // up in the search order.
    if (!config.empty()) folders.push_back(fs::path(config).parent_path() / "highscore");
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) folders.push_back(program.parent_path() / "highscore");
    const std::string installed = KELVORAN_INSTALLED_HIGHSCORE;
    // Shares the error of the link read above, as it needs the program's path too. A value of
    // "../share/x" seen from /usr/bin folds to /usr/share/x.
    if (!error && !installed.empty()) folders.push_back((program.parent_path() / installed).lexically_normal());
    return folders;
}

void HighScoreKeeping::setFolders(std::vector<fs::path> entryFolders, fs::path dataFolder) {
    entryFolders_ = std::move(entryFolders);
    dataFolder_ = std::move(dataFolder);
    foldersSet_ = true;
}

void HighScoreKeeping::start(const Machine& machine, const Reporter& report) {
    // Set before the early returns, so a set without an entry is reported once and not at every
    // frame.
    started_ = true;
    if (replay_ || !foldersSet_) return;
    // The identity is taken from a state saved on the spot, so scores are filed under the same
    // identity that saved states record.
    const std::optional<state::RomSetIdentity> identity = state::recordedRomSet(saveMachineState(machine));
    if (!identity) return;
    const std::string set = state::identityTag(*identity);
    std::vector<std::string> problems;
    std::optional<highscore::HighScoreEntry> entry = highscore::findHighScoreEntry(entryFolders_, set, &problems);
    for (const std::string& problem : problems) report(problem);
    if (!entry) {
        report("no high-score entry names ROM set " + set + ": its high scores will not be kept");
        return;
    }
    if (dataFolder_.empty()) {
        report("high scores will not be kept: there is no folder for them (neither XDG_DATA_HOME nor HOME is set)");
        return;
    }
    keeper_ = std::make_unique<highscore::HighScoreKeeper>(std::move(*entry),
                                                          highscore::savedScoresPath(dataFolder_, set));
    std::string message;
    keeper_->readSaved(&message);
    if (!message.empty()) report(message);
}

bool HighScoreKeeping::afterFrame(Machine& machine, const Reporter& report) {
    if (!started_) start(machine, report);
    if (!keeper_) return false;
    Board& board = *machine.board;
    // The keeper reads board memory directly but writes through this callback, so its bytes go in
    // by writeAsCpu and not straight into the array.
    return keeper_->afterFrame(board.memory, [&board](uint16_t address, const uint8_t* bytes, size_t size) {
        writeAsCpu(board, address, bytes, size);
    });
}

void HighScoreKeeping::beforeReset(const Machine& machine) {
    if (keeper_) keeper_->beforeReset(machine.board->memory);
}

void HighScoreKeeping::finish(const Machine& machine, const Reporter& report) {
    std::string error;
    if (keeper_ && !keeper_->saveAtQuit(machine.board->memory, &error)) report("high scores not kept: " + error);
}
