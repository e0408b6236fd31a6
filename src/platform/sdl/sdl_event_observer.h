// Sees each SDL event as the window system takes it from SDL, before it is
// turned into a message: for what draws over the picture and reads the mouse
// itself (the in-program menu).
#pragma once

#include <SDL.h>

namespace platform {

class SdlEventObserver {
public:
    virtual ~SdlEventObserver() = default;
    virtual void sdlEvent(const SDL_Event& event) = 0;
};

}  // namespace platform
