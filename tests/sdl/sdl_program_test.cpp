// The whole program on the SDL host (dummy video and audio) with the demo ROM
// set: frames run, and Escape pressed on the keyboard ends the run cleanly.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/win_main.h"
#include "platform/soft/soft_direct_draw.h"
#include "sdl/sdl_test_host.h"

namespace platform {
namespace {

void pushEscape(Uint32 type) {
    SDL_Event event{};
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    event.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&event);
}

TEST(SdlProgram, RunsFramesAndEndsOnEscape) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlPlatform host;
    SoftScreen& screen = host.screen();
    // Escape goes in once a few frames have reached the screen.
    constexpr uint64_t kFramesBeforeEscape = 3;
    screen.setPresentHook([](const SoftScreen& shown) {
        if (shown.presentCount() == kFramesBeforeEscape) {
            pushEscape(SDL_KEYDOWN);
            pushEscape(SDL_KEYUP);
        }
    });

    const int exitCode = WinMain(host, host.instance(), nullptr, "", SW_SHOWNORMAL, KELVORAN_DEMO_ROM_DIR);

    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(screen.presentCount(), kFramesBeforeEscape);
    EXPECT_EQ(screen.modeSetCount(), 1);
    EXPECT_FALSE(screen.exclusiveMode());  // the desktop mode is back
    // The window went with the close: nothing is left to take input.
    EXPECT_EQ(host.windows().inputWindow(), nullptr);
}

}  // namespace
}  // namespace platform
