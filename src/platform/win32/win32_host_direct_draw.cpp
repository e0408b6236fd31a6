/*
 * Forwards DirectDraw calls to a device it can exchange while the caller keeps the same pointer.
 * SetCooperativeLevel remembers the last window and flags that succeeded, because a refused
 * SetDisplayMode replays them on the in-memory device that takes over, so it has to be called
 * first. From that point on, as in a run that began in memory, the host's output is attached to
 * the window until Release drops the last reference.
 */
#include "platform/win32/win32_host_direct_draw.h"

#include <new>

#include "platform/win32/win32_direct_draw.h"
#include "platform/win32/win32_platform.h"

namespace platform {

namespace {

class HostDirectDraw : public IDirectDraw {
public:
    HostDirectDraw(Win32Platform& host, IDirectDraw* device, bool presented)
        : host_(host), device_(device), presented_(presented) {}

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        const HRESULT result = device_->SetCooperativeLevel(window, flags);
        if (SUCCEEDED(result)) {
            window_ = window;
            flags_ = flags;
            if (presented_) host_.attachOutput(window, false);
        }
        return result;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
        const HRESULT result = device_->SetDisplayMode(width, height, bitsPerPixel);
        if (SUCCEEDED(result) || presented_) return result;
        // The system refused the mode (no such mode, or Wine without a
        // virtual desktop): the in-memory device and a window instead.
        IDirectDraw* soft = nullptr;
        // Made before the old device is released: if this fails, the wrapper still has its device
        // and the caller gets the original refusal.
        if (FAILED(createSoftDirectDraw(host_.screen(), nullptr, nullptr, &soft))) return result;
        device_->Release();
        device_ = soft;
        // Set for good, so a later refusal is returned as it is and Release detaches the output.
        presented_ = true;
        host_.displayModeRefused(result);
        const HRESULT level = device_->SetCooperativeLevel(window_, flags_);
        if (FAILED(level)) return level;
        host_.attachOutput(window_, false);
        return device_->SetDisplayMode(width, height, bitsPerPixel);
    }

    HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, void* outer) override {
        return device_->CreateSurface(description, surface, outer);
    }

    HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer) override {
        return device_->CreatePalette(flags, entries, palette, outer);
    }

    DWORD Release() override {
        // The wrapper keeps no count of its own; it lives exactly as long as the device's count is
        // above zero.
        const DWORD remaining = device_->Release();
        if (remaining == 0) {
            if (presented_) host_.detachOutput();
            delete this;
        }
        return remaining;
    }

private:
    ~HostDirectDraw() override = default;

    Win32Platform& host_;
    IDirectDraw* device_;
    bool presented_;
    HWND window_ = nullptr;
    DWORD flags_ = 0;
};

}  // namespace

HRESULT createWin32HostDirectDraw(Win32Platform& host, bool exclusive, IDirectDraw** directDraw) {
    *directDraw = nullptr;
    IDirectDraw* device = nullptr;
    const HRESULT result =
        exclusive ? createWin32DirectDraw(&device) : createSoftDirectDraw(host.screen(), nullptr, nullptr, &device);
    if (FAILED(result)) return result;
    // Without the exclusive mode the picture needs the host's window from the start, hence the
    // negation.
    auto* wrapper = new (std::nothrow) HostDirectDraw(host, device, !exclusive);
    if (wrapper == nullptr) {
        device->Release();
        return DDERR_OUTOFMEMORY;
    }
    *directDraw = wrapper;
    return DD_OK;
}

}  // namespace platform
