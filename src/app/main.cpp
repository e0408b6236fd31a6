// The real program: the emulator on SDL, in a full-screen window with the
// keyboard, gamepads and the sound of this machine. The ROM set is read from
// the current directory.
//
//   kelvoran [--record FILE | --playback FILE]
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "app/session_setup.h"
#include "app/win_main.h"
#include "platform/sdl/sdl_platform.h"

namespace {

// The recording options; false, with the reason on stderr, for anything else.
bool parseArguments(int argc, char** argv, SessionOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const bool record = std::strcmp(argv[i], "--record") == 0;
        const bool playback = std::strcmp(argv[i], "--playback") == 0;
        if (!record && !playback) {
            std::fprintf(stderr, "kelvoran: unknown argument '%s'\nusage: kelvoran [--record FILE | --playback FILE]\n",
                         argv[i]);
            return false;
        }
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "kelvoran: %s needs a file\n", argv[i]);
            return false;
        }
        (record ? options.recordFile : options.playbackFile) = argv[++i];
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SessionOptions options;
    if (!parseArguments(argc, argv, options)) return 2;
    ProgramSession session;
    if (!setUpSession(session, options, std::cerr)) return 1;
    appSession = &session;

    std::unique_ptr<platform::SdlPlatform> host;
    try {
        host = std::make_unique<platform::SdlPlatform>();
    } catch (const platform::SdlStartError& error) {
        std::fprintf(stderr, "kelvoran: %s\n", error.what());
        return 1;
    }
    const int exitCode = WinMain(*host, host->instance(), nullptr, "", platform::SW_SHOWNORMAL);
    appSession = nullptr;
    return exitCode;
}
