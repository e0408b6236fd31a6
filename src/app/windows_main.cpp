// The Windows program: the emulator on Win32, DirectDraw and DirectSound, full
// screen at the desktop's resolution or in a window (or, with --exclusive, in
// the 640 x 480 x 8 mode), on the ROM set folder named on the command line (or
// the current directory), with the same keys, config file, quick slots,
// screenshots, on-screen messages, recording and playback as the Linux program. A program of the window
// system has no console: what the command line asks to be told (usage,
// version, a mistake) is shown in a box as well as written to the standard
// streams, which a console or a redirection may be reading.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/keys_help.h"
#include "app/program_run.h"
#include "app/rom_set_watch.h"
#include "app/session_setup.h"
#include "board/rom_set_choice.h"
#include "input/input_config.h"
#include "platform/win32/win32_platform.h"
#include "shell/on_screen_messages.h"

#ifndef KELVORAN_VERSION
#define KELVORAN_VERSION "unknown"
#endif

namespace {

// The option only this program has: the exclusive 640 x 480 mode.
constexpr const char* kExclusiveOption = "--exclusive";
constexpr const char* kExclusiveUsage =
    "  --exclusive    full screen in the 640 x 480 x 256-colour mode, the picture at 1x\n"
    "                 (a window when the mode cannot be set)\n";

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
    // --exclusive is taken out before the shared parser sees the rest; after
    // "--" everything is an operand.
    std::vector<std::string> arguments;
    bool exclusive = false;
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") operandsOnly = true;
        if (!operandsOnly && argument == kExclusiveOption) {
            exclusive = true;
            continue;
        }
        arguments.push_back(argument);
    }
    const std::optional<PlayerOptions> options = parsePlayerOptions(arguments, &error);
    if (options && exclusive && options->window)
        error = "--exclusive is full screen and cannot be used with --window or --scale";
    if (options && !options->labelsFile.empty())
        error = "--labels is for the debugger, which this program does not have (kelvoran-headless --debug has)";
    if (!options || !error.empty()) {
        platform::Win32Platform host;
        return tell(host, stderr, "kelvoran: " + error + " (--help for usage)\n", "Error", kUsageExitCode);
    }
    platform::Win32Settings settings;
    settings.presentation = exclusive          ? platform::Win32Presentation::Exclusive
                            : options->window ? platform::Win32Presentation::Window
                                              : platform::Win32Presentation::FullScreen;
    settings.scale = options->scale;
    settings.mute = options->mute;
    platform::Win32Platform host(settings);
    if (options->help) {
        // The keys as this player has them: the config file applied.
        ProgramSession bindings;
        std::ostringstream ignored;
        setUpSession(bindings, {}, ignored);
        const std::string usage = playerUsage(kExclusiveUsage) + "\n" +
                                  keysHelp(bindings.inputMap(), input::defaultConfigPath());
        return tell(host, stdout, usage, "Kelvoran", 0);
    }
    if (options->version) {
        return tell(host, stdout, std::string("kelvoran ") + KELVORAN_VERSION + "\n", "Kelvoran", 0);
    }

    // One of the nine ROM files named stands for its folder, as on Linux.
    const std::string romSet = romSetToOpen(options->romSet, {});
    // The recording or playback, as on Linux; a file that cannot be opened
    // or read is a start-up failure and says so in a box.
    ProgramSession session;
    std::string problems;
    std::vector<std::string> configProblems;
    if (const auto refusal = prepareSession(session, *options, romSet, &problems, &configProblems))
        return tell(host, stderr, refusal->text, "Error", refusal->exitCode);
    std::fputs(problems.c_str(), stderr);
    std::fflush(stderr);

    // Everything reported goes on stderr and over the picture (in a window
    // or on the desktop's full screen), on the program's own clock.
    shell::OnScreenMessages messages(host.performanceCounter());
    host.setOverlaySource([&messages] { return messages.revision(); },
                          [&messages] { return win32::OverlayText{messages.shown(), messages.paused()}; });
    // The volume from the config file, and every change the keys make.
    session.setSoundVolumeSink([&host](int percent) { host.setSoundVolume(percent); }, options->mute);

    // --watch, as on Linux: the files as they are before the set is read.
    std::optional<PacedRomSetWatch> watch;
    if (options->watch) watch.emplace(host.performanceCounter(), romSet, std::vector<std::string>{});

    int exitCode;
    {
        const SessionReports reports(session, messages, configProblems);
        host.setNoticeSink(reports.reporter());
        if (watch) watchBetweenFrames(session, *watch, reports.reporter(), nullptr);
        exitCode = runSession(host, session, host.instance(), host.showCommand(), romSet);
        session.setBetweenFrames(nullptr);
        host.setNoticeSink(nullptr);
    }
    host.setOverlaySource(nullptr, nullptr);
    return exitCode;
}
