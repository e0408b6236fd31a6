// The DirectDraw object of the SDL program: the in-memory device, whose mode
// changes are carried to the window. Setting the 640 x 480 x 8 mode starts the
// picture in the cooperative window; when the last reference goes and the
// desktop mode is back, the window goes black.
#pragma once

#include "platform/direct_draw.h"
#include "platform/sdl/sdl_screen_presenter.h"
#include "platform/soft/soft_direct_draw.h"

namespace platform {

// Makes the DirectDraw object on `screen`, shown through `presenter`.
HRESULT createSdlDirectDraw(SoftScreen& screen, SdlScreenPresenter& presenter, IDirectDraw** directDraw);

}  // namespace platform
