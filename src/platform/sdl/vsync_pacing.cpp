/*
 * Lets 0, 59 and upward keep pace; 50 does not.
 */
#include "platform/sdl/vsync_pacing.h"

namespace platform {

bool vsyncKeepsPace(int refreshRate) { return refreshRate == 0 || refreshRate >= kSlowestVsyncRefresh; }

}  // namespace platform
