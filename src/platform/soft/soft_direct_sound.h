// The DirectSound objects of the in-memory sound device: IDirectSound and its
// secondary buffers, over a SoftSoundSystem that mixes them.
//
// Supported: 8-bit unsigned mono PCM buffers (0x80 is the zero line), looping
// or one-shot play, a rate per buffer from 1 to SoftSoundSystem::kMaxRate
// samples per second (0 restores the format's rate), volume in hundredths of a
// decibel from -10000 (silence) to 0 (gain 10^(v/2000)), pan from -10000 to
// 10000, Lock/Unlock of any range with wrap-around. The play position is kept
// across Stop and Play. SetFrequency, SetVolume and SetPan need the matching
// DSBCAPS_CTRL* flag at creation.
//
// Every operation first records itself in the CallLog (when one is given),
// then asks the FaultInjector (when given) under the name in the first column,
// and fails with the injected result:
//   "DirectSoundCreate"                    "DirectSoundCreate"
//   "IDirectSound::SetCooperativeLevel"    "IDirectSound::SetCooperativeLevel <level>"
//   "IDirectSound::CreateSoundBuffer"      "IDirectSound::CreateSoundBuffer <bytes>"
//   "IDirectSound::Release"                "IDirectSound::Release"
//   "IDirectSoundBuffer::GetStatus"        "IDirectSoundBuffer::GetStatus <n>"
//   "IDirectSoundBuffer::Play"             "IDirectSoundBuffer::Play <n> <flags>"
//   "IDirectSoundBuffer::Stop"             "IDirectSoundBuffer::Stop <n>"
//   "IDirectSoundBuffer::SetFrequency"     "IDirectSoundBuffer::SetFrequency <n> <rate>"
//   "IDirectSoundBuffer::SetVolume"        "IDirectSoundBuffer::SetVolume <n> <volume>"
//   "IDirectSoundBuffer::SetPan"           "IDirectSoundBuffer::SetPan <n> <pan>"
//   "IDirectSoundBuffer::Lock"             "IDirectSoundBuffer::Lock <n> <offset> <bytes>"
//   "IDirectSoundBuffer::Unlock"           "IDirectSoundBuffer::Unlock <n> <length1> <length2>"
//   "IDirectSoundBuffer::Release"          "IDirectSoundBuffer::Release <n>"
// <n> is the buffer's creation number in its SoftSoundSystem, from 0, so a
// program's first three buffers are 0, 1 and 2. Release cannot fail.
#pragma once

#include "platform/call_log.h"
#include "platform/direct_sound.h"
#include "platform/fault_injector.h"
#include "platform/soft/soft_sound_system.h"

namespace platform {

// Creates the device object over `system` (which must outlive it and its
// buffers). `faults` and `calls` may be null.
HRESULT createSoftDirectSound(SoftSoundSystem& system, FaultInjector* faults, CallLog* calls,
                              IDirectSound** directSound);

// The channel behind a buffer made by createSoftDirectSound; null for any other buffer.
SoftSoundChannel* softSoundChannel(IDirectSoundBuffer* buffer);

}  // namespace platform
