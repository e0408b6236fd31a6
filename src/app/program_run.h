// What the SDL program and the Windows program do the same way around their
// own window system: the session from the command line and the player's
// files, its reports on stderr and over the picture, and the run itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program_session.h"
#include "platform/platform.h"

namespace shell {
class OnScreenMessages;
}

// Why the program cannot start, and its exit code.
struct StartRefusal {
    std::string text;  // whole lines, each ending in a newline
    int exitCode;
};

// The session for `options` on ROM set `romSet`: the key bindings and the
// player's settings from the config file, the screenshot folder, the
// recording or the playback. A --record file among the ROM set's files is a
// bad command line; a recording that cannot be opened or a script that cannot
// be read a start-up failure. The config file's problems are said in
// *problems (whole lines, for stderr) and in *configProblems (for the screen).
std::optional<StartRefusal> prepareSession(ProgramSession& session, const PlayerOptions& options,
                                           const std::string& romSet, std::string* problems,
                                           std::vector<std::string>* configProblems);

// For the length of one run: everything the session reports goes on stderr
// (flushed) and over the picture, the config file's problems are shown for a
// while at the start, the pause is marked, the slots' lines are shown, and the
// program's stops on an unrecognised instruction are said.
class SessionReports {
public:
    SessionReports(ProgramSession& session, shell::OnScreenMessages& messages,
                   const std::vector<std::string>& configProblems);
    ~SessionReports();
    SessionReports(const SessionReports&) = delete;
    SessionReports& operator=(const SessionReports&) = delete;

    // The same as the session's reports, for what the host itself has to say.
    std::function<void(const std::string&)> reporter() const;

private:
    ProgramSession& session_;
    shell::OnScreenMessages& messages_;
};

// Runs the program's loop with `session` as the running session; the exit
// code, kRecordingExitCode for a normal quit whose recording is incomplete.
int runSession(platform::Platform& host, ProgramSession& session, platform::HINSTANCE instance, int showCommand,
               const std::string& romSet);
