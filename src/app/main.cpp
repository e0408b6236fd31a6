// The real program: the emulator on SDL, in a full-screen window with the
// keyboard and the sound of this machine. It takes no command line; the ROM set
// is read from the current directory.
#include <cstdio>
#include <memory>

#include "app/win_main.h"
#include "board/program_stop.h"
#include "platform/sdl/sdl_platform.h"

int main() {
    std::unique_ptr<platform::SdlPlatform> host;
    try {
        host = std::make_unique<platform::SdlPlatform>();
    } catch (const platform::SdlStartError& error) {
        std::fprintf(stderr, "kelvoran: %s\n", error.what());
        return 1;
    }
    setProgramStopListener([](const ProgramStop& stop) {
        std::fprintf(stderr, "kelvoran: %s\n", describeProgramStop(stop).c_str());
    });
    return WinMain(*host, host->instance(), nullptr, "", platform::SW_SHOWNORMAL);
}
