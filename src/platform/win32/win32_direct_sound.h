// The sound device on real DirectSound: the platform layer's DirectSound
// interfaces passed on to the system's, with the buffer description and wave
// format converted here. DirectSound mixes the buffers and plays each at its
// own rate; nothing of ours runs in between.
#pragma once

#include "platform/direct_sound.h"

namespace platform {

// Creates a DirectSound object for the default sound device; fails (as
// DirectSoundCreate does) where the system has none.
HRESULT createWin32DirectSound(IDirectSound** directSound);

}  // namespace platform
