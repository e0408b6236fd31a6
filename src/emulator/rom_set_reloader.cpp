/*
 * Watches the ROM set's files and any extra ones, and passes a settled change to the emulator's
 * reload, turning the result into an outcome and a message for the player.
 */
#include "emulator/rom_set_reloader.h"

#include <utility>

#include "board/board.h"

namespace {

// The load's message on one line: "Unable to read game ROM (roms/zentomax.6e: ...)".
std::string oneLine(const std::string& message) {
    const size_t newline = message.find('\n');
    if (newline == std::string::npos) return message;
    return message.substr(0, newline) + " (" + message.substr(newline + 1) + ")";
}

}  // namespace

// romSet_ is declared before watch_, so it is already filled when the lambda copies it; the
// parameter has been moved from by then.
RomSetReloader::RomSetReloader(std::string romSet, std::vector<std::string> alsoWatched)
    : romSet_(std::move(romSet)),
      watch_([set = romSet_, also = std::move(alsoWatched)] {
          std::vector<std::string> paths = romSetFilePaths(set);
          paths.insert(paths.end(), also.begin(), also.end());
          return paths;
      }) {}

RomSetReloader::Outcome RomSetReloader::poll(Emulator& core, std::string* message) {
    if (watch_.poll() != files::FileSetWatch::Change::settled) return Outcome::none;
    // Accepted before the reload is tried, so a set that fails isn't tried again on each poll.
    watch_.accept();
    std::string error;
    switch (core.reload(romSet_, &error)) {
        case Emulator::Reload::done:
            *message = "ROM set reloaded";
            return Outcome::reloaded;
        case Emulator::Reload::failed:
            *message = "ROM set not reloaded: " + oneLine(error);
            return Outcome::failed;
        // Identical files leave the message untouched and count as no change.
        case Emulator::Reload::sameSet:
            break;
    }
    return Outcome::none;
}
