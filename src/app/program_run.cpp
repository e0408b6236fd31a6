/*
 * Prepares a session, connects its reports for one run, and runs the program's loop with it. A
 * start that is refused comes back as text and an exit code for the caller to print and return.
 * The report object has to live around the run: its constructor hooks it into the session and into
 * program-wide settings, and its destructor unhooks it again.
 */
#include "app/program_run.h"

#include <cstdio>
#include <sstream>

#include "app/record_target.h"
#include "app/session_setup.h"
#include "app/state_keys.h"
#include "app/win_main.h"
#include "board/program_stop.h"
#include "screenshot/screenshot_folder.h"
#include "shell/on_screen_messages.h"

namespace {

void sayOnStderr(const std::string& text) {
    std::fprintf(stderr, "kelvoran: %s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace

// Returns nothing when the session is ready. *problems is written only then; on refusal the same
// text travels in the result.
std::optional<StartRefusal> prepareSession(ProgramSession& session, const PlayerOptions& options,
                                           const std::string& romSet, std::string* problems,
                                           std::vector<std::string>* configProblems) {
    // A recording over the ROM set would destroy it: refused like a bad
    // command line, before anything is opened.
    if (!options.recordFile.empty()) {
        if (const std::optional<std::string> clash = recordingOverRomSet(options.recordFile, romSet))
            return StartRefusal{"kelvoran: " + *clash + "\n", kUsageExitCode};
    }
    SessionOptions sessionOptions;
    if (!options.recordFile.empty()) sessionOptions.recordFile = options.recordFile;
    if (!options.playbackFile.empty()) sessionOptions.playbackFile = options.playbackFile;
    sessionOptions.romSet = romSet;
    std::ostringstream said;
    const bool ready = setUpSession(session, sessionOptions, said, configProblems);
    if (!ready) return StartRefusal{said.str(), kStartupExitCode};
    *problems = said.str();
    return std::nullopt;
}

// The hooks hold this object's address, so it cannot be copied and both the session and the
// messages must outlive it.
SessionReports::SessionReports(ProgramSession& session, shell::OnScreenMessages& messages,
                               const std::vector<std::string>& configProblems)
    : session_(session), messages_(messages) {
    // Program stops go to stderr alone, not over the picture.
    setProgramStopListener([](const ProgramStop& stop) { sayOnStderr(describeProgramStop(stop)); });
    for (const std::string& problem : configProblems)
        messages_.show(problem, shell::OnScreenMessages::kStartupMilliseconds);
    session_.setReporter(reporter());
    session_.setPauseListener([this](bool paused) { messages_.setPaused(paused); });
    session_.setClipListener([this](bool recording) { messages_.setRecording(recording); });
    quickSlotSettings().shown = [this](const std::string& line) { messages_.show(line); };
}

SessionReports::~SessionReports() {
    // The slot settings and the stop listener are not the session's own, so they would go on
    // calling a destroyed object if left set.
    quickSlotSettings().shown = nullptr;
    session_.setPauseListener(nullptr);
    session_.setClipListener(nullptr);
    session_.setReporter(nullptr);
    setProgramStopListener(nullptr);
}

// The returned function refers to this object and must not be called after it is gone.
std::function<void(const std::string&)> SessionReports::reporter() const {
    return [this](const std::string& text) {
        sayOnStderr(text);
        messages_.show(text);
    };
}

int runSession(platform::Platform& host, ProgramSession& session, platform::HINSTANCE instance, int showCommand,
               const std::string& romSet) {
    // WinMain is not given the session; appSession carries it for the length of the call.
    appSession = &session;
    session.setVideoFolder(screenshot::defaultVideoFolder());
    session.setRomSet(romSet);
    const int exitCode = WinMain(host, instance, nullptr, "", showCommand, romSet.empty() ? nullptr : romSet.c_str());
    appSession = nullptr;
    // A normal quit, but the recording is incomplete (said when it failed).
    if (exitCode == 0 && session.recordingFailed()) return kRecordingExitCode;
    // An exit code other than 0 from the loop is kept, even if the recording failed too.
    return exitCode;
}
