// Puts the program's session together from the player's files and the
// recording options: the key bindings and the player's settings from the
// config file, the screenshot folder, the recording to write or the script to
// play back.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/program_session.h"

struct SessionOptions {
    std::optional<std::string> recordFile;    // --record FILE
    std::optional<std::string> playbackFile;  // --playback FILE, or a replay link
    std::string romSet;                       // the set a replay link is checked against
};

// Problems with the config file are reported on `err` (and, without the
// program's name, added to *configProblems when given) and leave the defaults
// in place; a recording that cannot be opened or a script that cannot be read
// is a start-up failure (false, with the reason on `err`).
bool setUpSession(ProgramSession& session, const SessionOptions& options, std::ostream& err,
                  std::vector<std::string>* configProblems = nullptr);
