// Whether frames may be presented in step with a display's refresh. Waiting
// for the display happens inside the frame, before the 60 Hz frame clock's
// own wait, and lasts at most one refresh period: at 60 Hz and more the frame
// clock still decides when each frame starts, so the emulation neither speeds
// up nor slows down (a display a little under 60 Hz, 59.94, holds it to its
// own rate). A slower display would hold every frame back, so it is not waited
// for. SDL reports 0 when it does not know the rate; such a display is taken
// to be a usual one.
#pragma once

namespace platform {

// The slowest refresh, in whole hertz as SDL gives it, that is waited for.
constexpr int kSlowestVsyncRefresh = 59;

bool vsyncKeepsPace(int refreshRate);

}  // namespace platform
