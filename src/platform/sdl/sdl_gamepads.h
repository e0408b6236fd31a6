// Gamepads through SDL's game-controller API: pads are opened as they are
// plugged in (and those already there at start), closed when pulled out, and
// their buttons and left stick become the window system's gamepad messages.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "platform/gamepad_messages.h"

namespace platform {

struct GamepadMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class SdlGamepads {
public:
    // Starts SDL's game-controller part; without it there are simply no pads.
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles a controller event: hot-plug is dealt with here; buttons, the
    // left stick, a pad that came and a pad that went away give a message. Nothing for other
    // events, other buttons and axes, and pads that were never opened.
    std::optional<GamepadMessage> translate(const SDL_Event& event);

    size_t openCount() const { return pads_.size(); }

private:
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace platform
