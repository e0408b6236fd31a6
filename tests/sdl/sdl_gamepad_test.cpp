// A gamepad on SDL's virtual joystick driver, plugged in while the program
// runs on the SDL host (dummy video and audio) with the demo ROM set: its
// buttons and stick reach the board's input bytes through the default
// bindings, and pulling it out lets go of what it held. Its coming and going
// are reported.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/program_session.h"
#include "app/win_main.h"
#include "board/board.h"
#include "machine/machine.h"
#include "platform/soft/soft_direct_draw.h"
#include "sdl/sdl_test_host.h"

namespace platform {
namespace {

void pushEscape() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        event.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&event);
    }
}

// A standard pad, as SDL's virtual driver makes one.
int attachPad() {
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "test pad";
    return SDL_JoystickAttachVirtualEx(&pad);
}

TEST(SdlGamepad, ButtonsAndStickDriveTheBoardAndAPadPulledOutLetsGo) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy video driver gives no window the focus, and SDL passes pad
    // events on only to a program in front unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlPlatform host;
    SoftScreen& screen = host.screen();
    SDL_Joystick* joystick = nullptr;
    int deviceIndex = -1;

    // What the board sees at the start of a frame, after what was done on
    // the pad before the previous one.
    std::map<uint64_t, std::pair<uint8_t, uint8_t>> seen;
    std::map<uint64_t, std::function<void()>> actions = {
        {2, [&] { deviceIndex = attachPad(); }},
        {4, [&] {
             ASSERT_GE(deviceIndex, 0) << SDL_GetError();
             ASSERT_EQ(host.windows().gamepads().openCount(), 1u) << "the pad was opened when plugged in";
             joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
             ASSERT_NE(joystick, nullptr);
             SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);  // button 1
             SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);      // button 2
             SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -20000);           // left
             SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 5000);             // dead zone
         }},
        {7, [&] {
             SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
             SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
             SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);  // button 3
             SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
         }},
        {10, [&] { SDL_JoystickDetachVirtual(deviceIndex); }},
        {13, [&] { pushEscape(); }},
    };
    screen.setPresentHook([&](const SoftScreen& shown) {
        const uint64_t frame = shown.presentCount();
        if (theMachine != nullptr)
            seen[frame] = {theMachine->board->memory[0x5000], theMachine->board->memory[0x5040]};
        if (auto action = actions.find(frame); action != actions.end()) action->second();
    });

    ProgramSession session;
    std::vector<std::pair<uint64_t, std::string>> reports;  // after how many frames shown
    session.setReporter([&](const std::string& text) { reports.push_back({screen.presentCount(), text}); });
    appSession = &session;
    EXPECT_EQ(WinMain(host, host.instance(), nullptr, "", SW_SHOWNORMAL, KELVORAN_DEMO_ROM_DIR), 0);
    appSession = nullptr;

    // 0x5000: bit 1 left, bit 3 down, bit 5 button 3; 0x5040: bit 5 button 1, bit 6 button 2.
    EXPECT_EQ(seen[3], std::make_pair(uint8_t{0xFF}, uint8_t{0xFF}));
    EXPECT_EQ(seen[6], std::make_pair(uint8_t{0xFD}, uint8_t{0x9F}));
    EXPECT_EQ(seen[9], std::make_pair(uint8_t{0xD7}, uint8_t{0xDF}));
    EXPECT_EQ(seen[12], std::make_pair(uint8_t{0xFF}, uint8_t{0xFF}));
    EXPECT_EQ(host.windows().gamepads().openCount(), 0u);
    const std::vector<std::pair<uint64_t, std::string>> expected = {{2, "gamepad connected"}, {10, "gamepad gone"}};
    EXPECT_EQ(reports, expected);
}

}  // namespace
}  // namespace platform
