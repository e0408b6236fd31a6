// The real program: the emulator on SDL, full screen or in a window, with the
// keyboard, gamepads and the sound of this machine, on the ROM set named on the
// command line (or in the current directory). What it reports is said on
// stderr and drawn over the picture for a while.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/installed_game.h"
#include "app/keys_help.h"
#include "app/last_seconds_clip.h"
#include "app/program_run.h"
#include "app/rom_set_watch.h"
#include "app/session_setup.h"
#include "board/board.h"
#include "board/rom_set_choice.h"
#include "debugger/sdl/debugger_view.h"
#include "debugger/debug_files.h"
#include "debugger/symbol_table.h"
#include "files/file_conflicts.h"
#include "input/input_config.h"
#include "machine/machine.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_window_system.h"
#include "shell/on_screen_messages.h"
#include "shell/sdl/menu_overlay.h"
#include "shell/sdl/message_overlay.h"

#ifndef KELVORAN_VERSION
#define KELVORAN_VERSION "unknown"
#endif
// The installed game's ROM set as seen from the installed program's folder;
// empty: not an installed build.
#ifndef KELVORAN_INSTALLED_GAME
#define KELVORAN_INSTALLED_GAME ""
#endif

namespace {

constexpr const char* kDebuggerUsage =
    "  --labels FILE  names in the debugger, which F9 opens and closes; the file\n"
    "                 is read as what it holds: the assembler's labels (z80asm\n"
    "                 --label), a C program's debug records (sdcc --debug: the\n"
    "                 .cdb, its C files beside it) or the linker's symbols (the\n"
    "                 .noi or .map); may come again\n";

}  // namespace

int main(int argc, char** argv) {
    // The copy of the program the last-seconds key starts: it only writes the clip.
    if (const std::optional<int> written = LastSecondsClip::runWriterOption(argc, argv)) return *written;
    std::string error;
    const std::optional<PlayerOptions> options =
        parsePlayerOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "kelvoran: %s (--help for usage)\n", error.c_str());
        return kUsageExitCode;
    }
    if (options->help) {
        // The keys as this player has them: the config file applied.
        ProgramSession bindings;
        std::ostringstream ignored;
        setUpSession(bindings, {}, ignored);
        std::printf("%s\n%s", playerUsage(kDebuggerUsage).c_str(),
                    keysHelp(bindings.inputMap(), input::defaultConfigPath()).c_str());
        return 0;
    }
    if (options->version) {
        std::printf("kelvoran %s\n", KELVORAN_VERSION);
        return 0;
    }

    const std::string romSet = romSetToOpen(
        options->romSet, std::string(KELVORAN_INSTALLED_GAME).empty() ? std::filesystem::path()
                                                                      : installedGameFolder(KELVORAN_INSTALLED_GAME));

    // The debugger's names: a file named and unreadable is a bad command line.
    DebugFiles symbols;
    for (const std::string& labels : options->labelsFiles) {
        if (!symbols.readFile(labels, &error)) {
            std::fprintf(stderr, "kelvoran: --labels: %s\n", error.c_str());
            return kUsageExitCode;
        }
    }

    ProgramSession session;
    std::string problems;
    std::vector<std::string> configProblems;
    if (const auto refusal = prepareSession(session, *options, romSet, &problems, &configProblems)) {
        std::fputs(refusal->text.c_str(), stderr);
        return refusal->exitCode;
    }
    std::fputs(problems.c_str(), stderr);

    // The config file's [video] section, but for this run the command line's
    // window or full screen and scale when it gives them.
    shell::PlayerSettings playerSettings = session.playerSettings();
    if (options->displayGiven) {
        playerSettings.video.window = options->window;
        playerSettings.video.scale = options->scale;
    }
    // The command line's video switches only turn things on (or the line off), for this run.
    if (!options->frameRateLine) playerSettings.video.frameRateLine = false;
    if (options->scanlines) playerSettings.video.scanlines = true;
    if (options->vsync) playerSettings.video.vsync = true;
    if (playerSettings.video != session.playerSettings().video)
        session.setPlayerSettings(playerSettings, session.configPath());
    const auto sdlSettingsFor = [&options](const shell::VideoSettings& video) {
        platform::SdlSettings settings;
        settings.window = video.window;
        settings.scale = video.scale;
        settings.mute = options->mute;
        settings.showFrameRateLine = video.frameRateLine;
        settings.scanlines = video.scanlines;
        settings.vsync = video.vsync;
        return settings;
    };
    const platform::SdlSettings settings = sdlSettingsFor(playerSettings.video);
    std::unique_ptr<platform::SdlPlatform> host;
    try {
        host = std::make_unique<platform::SdlPlatform>(settings);
    } catch (const platform::SdlStartError& failure) {
        std::fprintf(stderr, "kelvoran: %s\n", failure.what());
        return kStartupExitCode;
    }
    // The volume from the config file, and every change the keys make; with
    // --mute no sound device is opened at all.
    session.setSoundVolumeSink([&host](int percent) { host->setSoundVolume(percent); }, options->mute);
    // The menu's video page: applied at once.
    int largestWidth = 0, largestHeight = 0, oneWidth = 0, oneHeight = 0;
    platform::SdlWindowSystem::windowedSize(0, &largestWidth, &largestHeight);
    platform::SdlWindowSystem::windowedSize(1, &oneWidth, &oneHeight);
    session.setVideoSink(
        [&host, &sdlSettingsFor](const shell::VideoSettings& video) { host->changeVideo(sdlSettingsFor(video)); },
        largestWidth / oneWidth);
    // Everything reported goes on stderr as before, and on the screen over
    // the picture, on the program's own clock.
    shell::OnScreenMessages messages(host->performanceCounter());
    shell::MessageOverlay overlay(messages);
    // The menu under the messages; it reads the mouse from SDL's own events.
    shell::MenuOverlay menuOverlay(session.menu(), overlay);
    session.setMenuAvailable(true);
    // The debugger's windows over everything (F9); it gives the machine back
    // before the machine goes.
    debugger_sdl::DebuggerView debuggerView(
        menuOverlay, menuOverlay, host->windowSystem(), symbols,
        {[&session] { return session.machine(); }, [&session] { return session.framesRun(); },
         [&session](bool holding) { session.setDebugging(holding); }});
    std::vector<files::NamedPath> runFiles;
    for (const std::string& path : romSetFilePaths(romSet)) runFiles.push_back({"the ROM set", path});
    for (const std::string& labels : options->labelsFiles) runFiles.push_back({"--labels", labels});
    if (!options->recordFile.empty()) runFiles.push_back({"--record", options->recordFile});
    if (!options->playbackFile.empty()) runFiles.push_back({"--playback", options->playbackFile});
    debuggerView.protectFiles(std::move(runFiles));
    // Gone back, the program's count, recording and playback go back with the machine.
    session.setFramesGoneBack([&debuggerView] { return debuggerView.takeFramesBack(); });
    session.setFinishListener([&debuggerView] { debuggerView.release(); });
    host->setPictureOverlay(&debuggerView);
    host->windows().setEventObserver(&debuggerView);
    // --watch: the files as they are before the set is read are the running set's.
    std::optional<PacedRomSetWatch> watch;
    if (options->watch) {
        std::vector<std::string> alsoWatched;
        for (const std::string& labels : options->labelsFiles) alsoWatched.push_back(labels);
        watch.emplace(host->performanceCounter(), romSet, std::move(alsoWatched));
    }
    int exitCode;
    {
        const SessionReports reports(session, messages, configProblems);
        if (watch) {
            // The new program's labels with it, and the debugger's breakpoints after them.
            watchBetweenFrames(session, *watch, reports.reporter(), [&] {
                if (!options->labelsFiles.empty()) {
                    DebugFiles fresh;
                    bool read = true;
                    for (const std::string& labels : options->labelsFiles) read = read && fresh.readFile(labels, &error);
                    if (read) symbols = std::move(fresh);
                    else reports.reporter()("--labels not read again, the old names stay: " + error);
                }
                debuggerView.programRebuilt();
            });
        }
        exitCode = runSession(*host, session, host->instance(), platform::SW_SHOWNORMAL, romSet);
        session.setBetweenFrames(nullptr);
    }
    // The overlays and the messages go before the host.
    session.setFinishListener(nullptr);
    host->windows().setEventObserver(nullptr);
    host->setPictureOverlay(nullptr);
    return exitCode;
}
