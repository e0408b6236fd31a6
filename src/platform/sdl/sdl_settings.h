// How the player asked to be shown and heard.
#pragma once

namespace platform {

struct SdlSettings {
    bool window = false;  // false: full screen
    int scale = 0;        // whole-number picture scale in a window; 0: the largest that fits
    bool mute = false;    // no sound device is opened
    // The frame-rate line under the playfield is shown; without it only the
    // 224 x 288 playfield is, scaled and centred the same way.
    bool showFrameRateLine = true;
    // Every other output row of each emulated line darkened, at whole scales
    // of 2 and more; nothing at 1x or when the picture is shrunk.
    bool scanlines = false;
    // Frames reach the display in step with its refresh where the renderer
    // can, and the display's refresh leaves the 60 Hz frame clock in charge.
    bool vsync = false;
};

}  // namespace platform
