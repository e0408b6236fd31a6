// The display device on real DirectDraw: the platform layer's DirectDraw
// interfaces passed on to the system's, with the records converted here.
//
// Two things differ from a plain pass-through:
//  - palettes are created with DDPCAPS_ALLOW256 added, so that in the exclusive
//    mode entries 0 and 255 are the program's colours and not the system's
//    black and white;
//  - a locked surface's rows are always the surface's width apart (one byte a
//    pixel, the only depth this program sets). Where the device lays its rows
//    out wider, the lock hands out a copy in that layout that lives as long as
//    the surface, and the unlock copies it into the device's rows.
#pragma once

#include "platform/direct_draw.h"

namespace platform {

// Creates a DirectDraw object for the default display device.
HRESULT createWin32DirectDraw(IDirectDraw** directDraw);

}  // namespace platform
