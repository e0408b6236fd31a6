// How the player asked to be shown and heard.
#pragma once

namespace platform {

struct SdlSettings {
    bool window = false;  // false: full screen
    int scale = 0;        // whole-number picture scale in a window; 0: the largest that fits
    bool mute = false;    // no sound device is opened
    bool showFrameRateLine = true;  // the frame-rate line under the playfield
    bool scanlines = false;         // dark lines between the picture's rows, at 2x and more
    bool vsync = false;             // present in step with the display's refresh
};

}  // namespace platform
