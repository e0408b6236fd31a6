// What the program draws over the picture on the output: drawn each time the
// picture is shown, after it and before the frame goes to the screen, at the
// output's own resolution. It never reaches the emulated screen, so
// screenshots, states and recordings never hold it.
#pragma once

#include <SDL.h>

#include "platform/sdl/picture_placement.h"

namespace platform {

class PictureOverlay {
public:
    virtual ~PictureOverlay() = default;

    // The picture was just drawn at `picture` in an output of `outputWidth` x
    // `outputHeight` pixels.
    virtual void draw(SDL_Renderer* renderer, int outputWidth, int outputHeight, const PicturePlacement& picture) = 0;
    // True when draw() would now draw something else than it last did; the
    // picture is then shown again while no frames come (the program is paused).
    virtual bool needsRedraw() = 0;
    // The renderer is about to be destroyed, and its textures with it.
    virtual void rendererDestroying(SDL_Renderer* renderer) = 0;
};

}  // namespace platform
