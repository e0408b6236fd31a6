// The DirectDraw object the Windows program's emulation is given. In a window
// or on the desktop's full screen it is the in-memory device, whose copies to
// the primary surface the host shows in the window (the emulation's own calls
// stay the same: it still sets the 640 x 480 x 8 mode, of the in-memory
// screen). In the exclusive mode it is the system's DirectDraw; when the
// system refuses the mode, the rest of the run goes to the in-memory device
// and a window instead of failing the start.
#pragma once

#include "platform/direct_draw.h"

namespace platform {

class Win32Platform;

// exclusive: start on the system's DirectDraw (the exclusive mode).
HRESULT createWin32HostDirectDraw(Win32Platform& host, bool exclusive, IDirectDraw** directDraw);

}  // namespace platform
