/*
 * Wraps the in-memory DirectDraw device so that mode changes also reach the presenter, which shows
 * the picture in a window. Surfaces and palettes come straight from the inner device.
 * SetCooperativeLevel has to succeed before SetDisplayMode, since it supplies the window the
 * presenter is started with.
 */
#include "platform/sdl/sdl_direct_draw.h"

#include <new>

namespace platform {

namespace {

class SdlDirectDraw : public IDirectDraw {
public:
    SdlDirectDraw(IDirectDraw* device, SoftScreen& screen, SdlScreenPresenter& presenter)
        : device_(device), screen_(screen), presenter_(presenter) {}

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        const HRESULT result = device_->SetCooperativeLevel(window, flags);
        // Remembered only on success, so a refused call leaves the earlier window in place.
        if (SUCCEEDED(result)) window_ = window;
        return result;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
        // The mode is only as good as the window that shows it: without a
        // picture in the cooperative window there is no mode.
        const bool screenMode = width == static_cast<DWORD>(SoftScreen::kWidth) &&
                                height == static_cast<DWORD>(SoftScreen::kHeight) &&
                                bitsPerPixel == static_cast<DWORD>(SoftScreen::kBitsPerPixel);
        const bool wasShowing = presenter_.inMode();
        // The presenter starts before the device changes mode, so a failure here leaves the device
        // untouched. A picture already showing is not started again.
        if (screenMode && !wasShowing && !presenter_.beginMode(window_)) return DDERR_NOEXCLUSIVEMODE;
        const HRESULT result = device_->SetDisplayMode(width, height, bitsPerPixel);
        // Undoes only what this call began: a picture that was showing before stays up when the
        // device refuses the new mode.
        if (FAILED(result) && !wasShowing && presenter_.inMode()) presenter_.endMode();
        return result;
    }

    HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, void* outer) override {
        return device_->CreateSurface(description, surface, outer);
    }

    HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer) override {
        return device_->CreatePalette(flags, entries, palette, outer);
    }

    DWORD Release() override {
        // The wrapper keeps no count of its own; the inner device's count decides when both go.
        // Its release must come first, because the exclusive mode tested below is read after the
        // device has let go.
        const DWORD remaining = device_->Release();
        if (remaining == 0) {
            if (!screen_.exclusiveMode()) presenter_.endMode();
            // Nothing may touch a member after this, which is why the count is returned from a
            // local.
            delete this;
        }
        return remaining;
    }

private:
    // Private, so the object can be destroyed only through Release().
    ~SdlDirectDraw() override = default;

    // Holds the reference taken at creation, given back through Release() and not by the
    // destructor.
    IDirectDraw* device_;
    SoftScreen& screen_;
    SdlScreenPresenter& presenter_;
    HWND window_ = nullptr;
};

}  // namespace

HRESULT createSdlDirectDraw(SoftScreen& screen, SdlScreenPresenter& presenter, IDirectDraw** directDraw) {
    if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    IDirectDraw* device = nullptr;
    const HRESULT result = createSoftDirectDraw(screen, nullptr, nullptr, &device);
    if (FAILED(result)) return result;
    auto* wrapper = new (std::nothrow) SdlDirectDraw(device, screen, presenter);
    if (wrapper == nullptr) {
        // The wrapper would have owned this reference; without it the device has to be released
        // here.
        device->Release();
        return DDERR_OUTOFMEMORY;
    }
    *directDraw = wrapper;
    return DD_OK;
}

}  // namespace platform
