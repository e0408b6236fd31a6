// Stands in for the rewind key, run-ahead and the high scores kept in the
// tests of WinMain and WindowProc over the stand-in Machine: frames run as
// Machine::runFrame runs them, nothing is kept (they are tested on the real
// machine in tests/rewind and tests/highscore).
#include "app/high_score_keeping.h"
#include "app/rewind_keys.h"
#include "app/run_ahead_frames.h"
#include "machine/machine.h"

RewindKeys::RewindKeys() = default;
RewindKeys::~RewindKeys() = default;
void RewindKeys::configure(const shell::PlayerSettings&, const Reporter&) {}
void RewindKeys::keep(const Machine&, const Reporter&) {}
void RewindKeys::stepBack(Machine& machine, const Reporter&) { machine.runFrame(); }

void RunAheadFrames::setFrames(int frames) { frames_ = frames; }
void RunAheadFrames::runFrame(Machine& machine) const { machine.runFrame(); }

HighScoreKeeping::HighScoreKeeping() = default;
HighScoreKeeping::~HighScoreKeeping() = default;
std::vector<std::filesystem::path> HighScoreKeeping::defaultEntryFolders() { return {}; }
void HighScoreKeeping::setFolders(std::vector<std::filesystem::path>, std::filesystem::path) {}
void HighScoreKeeping::afterFrame(Machine&, const Reporter&) {}
void HighScoreKeeping::beforeReset(const Machine&) {}
void HighScoreKeeping::finish(const Machine&, const Reporter&) {}
