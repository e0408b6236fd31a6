// An in-memory display device with the DirectDraw interfaces of direct_draw.h.
//
// SoftScreen is the monitor: it outlives every DirectDraw object made for it and
// holds what a user would see — whether the exclusive 640 x 480 x 8 mode is set
// (releasing the DirectDraw object that set it puts the desktop mode back), the
// visible picture (the primary surface's 640 x 480 bytes, 640 bytes per row) and
// the 256 colours of the palette attached to the primary surface.
//
// createSoftDirectDraw makes a DirectDraw object on a SoftScreen. It accepts the
// display mode 640 x 480 x 8 only, one primary surface at a time (it needs the
// exclusive full-screen cooperative level and the mode) and off-screen plain
// surfaces of 640 x 480 bytes (zero-filled when made). Every surface locks with
// a pitch of 640; locking a locked surface gives DDERR_SURFACEBUSY. BltFast
// copies a rectangle inside the bounds of both surfaces; a successful copy to
// the primary calls the screen's present hook. A palette attached with
// SetPalette is held by the surface until it is replaced or the surface dies.
//
// Fault injection: every operation first asks the FaultInjector (may be null)
// under one of these names and, if a fault is due, returns its result without
// doing anything else:
//   "DirectDrawCreate"
//   "IDirectDraw::SetCooperativeLevel"
//   "IDirectDraw::SetDisplayMode"
//   "IDirectDraw::CreateSurface primary"
//   "IDirectDraw::CreateSurface offscreen"
//   "IDirectDraw::CreatePalette"
//   "IDirectDrawSurface::Lock"
//   "IDirectDrawSurface::Unlock"
//   "IDirectDrawSurface::BltFast"
//   "IDirectDrawSurface::Restore"      (a faulted Restore leaves a lost surface lost)
//   "IDirectDrawSurface::SetPalette"
//   "IDirectDrawPalette::SetEntries"
//   "IDirectDrawPalette::GetEntries"
// Release cannot fail.
//
// Call log: every call is recorded in the CallLog (may be null) before the fault
// check, under the same name, with a note where it tells which object was meant:
//   "DirectDrawCreate", "IDirectDraw::SetCooperativeLevel",
//   "IDirectDraw::SetDisplayMode", "IDirectDraw::CreateSurface primary",
//   "IDirectDraw::CreateSurface offscreen", "IDirectDraw::CreatePalette",
//   "IDirectDraw::Release",
//   "IDirectDrawSurface::<Lock|Unlock|BltFast|Restore|SetPalette|Release> <primary|offscreen>"
//     (for BltFast the note names the destination),
//   "IDirectDrawPalette::SetEntries <start> <count>", "IDirectDrawPalette::GetEntries <start> <count>",
//   "IDirectDrawPalette::Release".
// Nothing is built or recorded while the log is disabled, so a long headless
// run with the log switched off allocates nothing per frame.
//
// Surface loss: loseSurfaces() makes every surface that exists report
// DDERR_SURFACELOST from Lock and BltFast until its own Restore succeeds. As on
// a real device the content is gone: Restore gives the memory back zero-filled
// (for the primary, the visible picture turns black).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/call_log.h"
#include "platform/direct_draw.h"
#include "platform/fault_injector.h"

namespace platform {

class SoftScreen {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kBitsPerPixel = 8;
    static constexpr int kPitch = kWidth;

    // Called after each successful copy to the primary surface.
    using PresentHook = std::function<void(const SoftScreen&)>;

    SoftScreen();

    // True while a DirectDraw object holds the exclusive 640 x 480 x 8 mode;
    // false in the desktop mode.
    bool exclusiveMode() const { return exclusiveMode_; }
    // How many times the mode was switched to 640 x 480 x 8 and back again.
    int modeSetCount() const { return modeSetCount_; }
    int modeRestoreCount() const { return modeRestoreCount_; }

    // The visible picture: kWidth x kHeight bytes, kPitch bytes per row.
    const uint8_t* picture() const { return picture_.data(); }
    uint8_t pixel(int x, int y) const { return picture_[static_cast<size_t>(y) * kPitch + x]; }
    // The colours of the palette attached to the primary surface (all black
    // until one is attached); they follow later SetEntries calls on it.
    const PALETTEENTRY* palette() const { return palette_; }
    bool hasPalette() const { return hasPalette_; }
    // Number of successful copies to the primary surface.
    uint64_t presentCount() const { return presentCount_; }

    void setPresentHook(PresentHook hook) { presentHook_ = std::move(hook); }

    // Simulates the loss of the display memory (another program took the
    // display): every surface that exists now reports DDERR_SURFACELOST until it
    // is restored.
    void loseSurfaces() { ++lossGeneration_; }

    // Used by the device.
    uint64_t lossGeneration() const { return lossGeneration_; }
    uint8_t* pictureMemory() { return picture_.data(); }
    void setExclusiveMode(bool on);
    void showPalette(const PALETTEENTRY* entries);  // null: no palette attached
    void presented();

private:
    std::vector<uint8_t> picture_;
    PALETTEENTRY palette_[256] = {};
    bool hasPalette_ = false;
    bool exclusiveMode_ = false;
    int modeSetCount_ = 0;
    int modeRestoreCount_ = 0;
    uint64_t lossGeneration_ = 0;
    uint64_t presentCount_ = 0;
    PresentHook presentHook_;
};

// Makes a DirectDraw object on `screen` (the DirectDrawCreate of this device).
// Consults `faults` under "DirectDrawCreate"; on failure *directDraw is null.
HRESULT createSoftDirectDraw(SoftScreen& screen, FaultInjector* faults, CallLog* calls, IDirectDraw** directDraw);

}  // namespace platform
