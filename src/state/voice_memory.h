// Shared by the sound and mixer sections.
#pragma once

#include <cstdint>

namespace state {

// A voice's last frequency or volume set to this differs from every register
// value, so the voice update sends the setting to the buffer again. A load
// that cannot carry a buffer's playback over leaves it so.
constexpr int32_t kVoiceSettingUnknown = -1;

}  // namespace state
