// The Windows program: the emulator on Win32, DirectDraw and DirectSound, full
// screen in the exclusive 640 x 480 x 8 mode, on the ROM set folder named on
// the command line (or the current directory), with the same keys, quick
// slot, recording and playback as the Linux program. A program of the window
// system has no console: what the command line asks to be told (usage,
// version, a mistake) is shown in a box as well as written to the standard
// streams, which a console or a redirection may be reading.
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/record_target.h"
#include "app/session_setup.h"
#include "app/win_main.h"
#include "board/program_stop.h"
#include "platform/win32/win32_platform.h"

#ifndef KELVORAN_VERSION
#define KELVORAN_VERSION "unknown"
#endif

namespace {

int tell(platform::Win32Platform& host, std::FILE* stream, const std::string& text, const char* caption,
         int exitCode) {
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
    host.windowSystem().MessageBoxA(nullptr, text.c_str(), caption, platform::MB_OK);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<PlayerOptions> options =
        parsePlayerOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (options && (options->window || options->scale != 0)) {
        error = "--window and --scale are not available here: the Windows program runs full screen";
    }
    if (!options || !error.empty()) {
        platform::Win32Platform host;
        return tell(host, stderr, "kelvoran: " + error + " (--help for usage)\n", "Error", kUsageExitCode);
    }
    platform::Win32Platform host(options->mute);
    if (options->help) return tell(host, stdout, kPlayerUsage, "Kelvoran", 0);
    if (options->version) {
        return tell(host, stdout, std::string("kelvoran ") + KELVORAN_VERSION + "\n", "Kelvoran", 0);
    }

    if (!options->recordFile.empty()) {
        if (const std::optional<std::string> clash = recordingOverRomSet(options->recordFile, options->romSet))
            return tell(host, stderr, "kelvoran: " + *clash + "\n", "Error", kUsageExitCode);
    }

    // The recording or playback, as on Linux; a file that cannot be opened
    // or read is a start-up failure and says so in a box.
    SessionOptions sessionOptions;
    if (!options->recordFile.empty()) sessionOptions.recordFile = options->recordFile;
    if (!options->playbackFile.empty()) sessionOptions.playbackFile = options->playbackFile;
    ProgramSession session;
    std::ostringstream problems;
    const bool ready = setUpSession(session, sessionOptions, problems);
    if (!ready) return tell(host, stderr, problems.str(), "Error", kStartupExitCode);
    std::fputs(problems.str().c_str(), stderr);

    setProgramStopListener([](const ProgramStop& stop) {
        std::fprintf(stderr, "kelvoran: %s\n", describeProgramStop(stop).c_str());
        std::fflush(stderr);
    });
    appSession = &session;
    const int exitCode = WinMain(host, host.instance(), nullptr, "", host.showCommand(),
                                 options->romSet.empty() ? nullptr : options->romSet.c_str());
    appSession = nullptr;
    // A normal quit, but the recording is incomplete (said when it failed).
    if (exitCode == 0 && session.recordingFailed()) return kRecordingExitCode;
    return exitCode;
}
