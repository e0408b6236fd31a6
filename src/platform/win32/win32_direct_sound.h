// The sound device on real DirectSound: the platform layer's DirectSound
// interfaces passed on to the system's, with the buffer description and wave
// format converted here. DirectSound mixes the buffers and plays each at its
// own rate; nothing of ours runs in between.
#pragma once

#include <vector>

#include "platform/direct_sound.h"

namespace platform {

// The player's volume over every buffer a device made: each buffer plays at
// the machine's attenuation for its voice plus the player's level.
class Win32PlayerVolume {
public:
    class Follower {
    public:
        virtual void applyPlayerVolume() = 0;

    protected:
        ~Follower() = default;
    };

    int percent() const { return percent_; }
    // 0 to 100 %: applied at once to every live buffer.
    void setPercent(int percent);
    void follow(Follower* buffer) { followers_.push_back(buffer); }
    void unfollow(Follower* buffer);

private:
    int percent_ = 100;
    std::vector<Follower*> followers_;
};

// Creates a DirectSound object for the default sound device; fails (as
// DirectSoundCreate does) where the system has none. Its buffers follow
// `volume` (none: full volume), which must outlive them.
HRESULT createWin32DirectSound(IDirectSound** directSound, Win32PlayerVolume* volume = nullptr);

}  // namespace platform
