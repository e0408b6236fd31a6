/*
 * Wraps each system DirectDraw object in a class that implements the platform layer's interface
 * and forwards its calls through the win32:: functions, which take untyped pointers and plain
 * records. createWin32DirectDraw makes the root wrapper, whose CreateSurface and CreatePalette
 * make the others. A wrapper owns one system reference and, in Release, gives it up and deletes
 * itself. Lock and Unlock share state: Lock records the device's address and pitch and the rows it
 * handed out, and Unlock needs these to write the picture back.
 */
#include "platform/win32/win32_direct_draw.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/win32/win32_direct_draw_calls.h"

namespace platform {

namespace {

win32::Rectangle toSystem(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

class Win32Palette : public IDirectDrawPalette {
public:
    explicit Win32Palette(win32::PaletteObject palette) : palette_(palette) {}

    HRESULT SetEntries(DWORD flags, DWORD startingEntry, DWORD count, const PALETTEENTRY* entries) override {
        return win32::setPaletteEntries(palette_, flags, startingEntry, count,
                                        reinterpret_cast<const uint8_t*>(entries));
    }

    HRESULT GetEntries(DWORD flags, DWORD startingEntry, DWORD count, PALETTEENTRY* entries) override {
        return win32::getPaletteEntries(palette_, flags, startingEntry, count, reinterpret_cast<uint8_t*>(entries));
    }

    // The wrapper goes with this call whatever count the system reports, so the pointer is dead
    // afterwards. The count is kept in a local, as no member may be read after the delete.
    DWORD Release() override {
        const DWORD remaining = win32::releasePalette(palette_);
        delete this;
        return remaining;
    }

    win32::PaletteObject system() const { return palette_; }

private:
    ~Win32Palette() override = default;

    win32::PaletteObject palette_;
};

class Win32Surface : public IDirectDrawSurface {
public:
    Win32Surface(win32::SurfaceObject surface, uint32_t width, uint32_t height)
        : surface_(surface), width_(width), height_(height) {}

    // The caller's rectangle is not passed to the device: the whole surface is locked, and the
    // rectangle's left and top only move the returned address. An event handle is refused.
    HRESULT Lock(const RECT* rect, DDSURFACEDESC* description, DWORD flags, void* event) override {
        if (description == nullptr || event != nullptr) return DDERR_INVALIDPARAMS;
        win32::SurfaceDescription locked{};
        const HRESULT result = win32::lockSurface(surface_, nullptr, &locked, flags);
        if (FAILED(result)) return result;
        // A non-null deviceMemory_ tells Unlock that a lock made here is outstanding, so it is set
        // only once the device's lock has succeeded.
        deviceMemory_ = static_cast<uint8_t*>(locked.memory);
        devicePitch_ = locked.pitch;

        uint8_t* rows = deviceMemory_;
        // At one byte a pixel, packed rows have a pitch equal to the width. With both at 640 the
        // caller writes straight into device memory; with a pitch of 1024 it gets the copy, 640 *
        // 480 = 307200 bytes for a height of 480.
        if (devicePitch_ != static_cast<int32_t>(width_)) {
            if (copy_.empty()) copy_.assign(static_cast<size_t>(width_) * height_, 0);
            rows = copy_.data();
        }
        lockedRows_ = rows;
        // Left 10 and top 2 at width 640 give 2 * 640 + 10 = 1290; no rectangle gives 0. Nothing
        // is clipped, so the rectangle must lie inside the surface.
        const size_t offset =
            rect != nullptr ? static_cast<size_t>(rect->top) * width_ + static_cast<size_t>(rect->left) : 0;
        description->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_LPSURFACE;
        description->dwWidth = width_;
        description->dwHeight = height_;
        description->lPitch = static_cast<int32_t>(width_);
        description->lpSurface = rows + offset;
        return DD_OK;
    }

    HRESULT Unlock(void* surfaceMemory) override {
        // With no lock recorded, the call goes to the system with the caller's own address.
        if (deviceMemory_ == nullptr) return win32::unlockSurface(surface_, surfaceMemory);
        // The copy has to reach the device before the unlock, since the device's address is valid
        // only while the lock is held.
        if (lockedRows_ != deviceMemory_) {
            for (uint32_t y = 0; y < height_; ++y) {
                // The two sides step differently: with width 640 and pitch 1024, row 2 goes from
                // byte 1280 of the copy to byte 2048 of the device. Only width_ bytes move, so the
                // padding is left alone.
                std::memcpy(deviceMemory_ + static_cast<ptrdiff_t>(y) * devicePitch_,
                            copy_.data() + static_cast<size_t>(y) * width_, width_);
            }
        }
        // The whole device surface was locked: it gets back the address it gave.
        const HRESULT result = win32::unlockSurface(surface_, deviceMemory_);
        deviceMemory_ = nullptr;
        lockedRows_ = nullptr;
        return result;
    }

    // The source must be a surface made by this backend: the static_cast is not checked at run
    // time and reaches into the wrapper for its system object.
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD transfer) override {
        if (source == nullptr) return DDERR_INVALIDPARAMS;
        win32::Rectangle area{};
        if (sourceRect != nullptr) area = toSystem(*sourceRect);
        return win32::bltFast(surface_, x, y, static_cast<Win32Surface*>(source)->surface_,
                              sourceRect != nullptr ? &area : nullptr, transfer);
    }

    HRESULT Restore() override { return win32::restoreSurface(surface_); }

    // A null palette is passed on as null; any other must be a Win32Palette, for the same
    // unchecked cast.
    HRESULT SetPalette(IDirectDrawPalette* palette) override {
        return win32::setSurfacePalette(surface_,
                                        palette != nullptr ? static_cast<Win32Palette*>(palette)->system() : nullptr);
    }

    DWORD Release() override {
        const DWORD remaining = win32::releaseSurface(surface_);
        delete this;
        return remaining;
    }

private:
    ~Win32Surface() override = default;

    win32::SurfaceObject surface_;
    uint32_t width_;
    uint32_t height_;
    std::vector<uint8_t> copy_;  // the rows in our layout, where the device's differs
    uint8_t* deviceMemory_ = nullptr;  // while locked
    int32_t devicePitch_ = 0;
    uint8_t* lockedRows_ = nullptr;
};

class Win32DirectDraw : public IDirectDraw {
public:
    explicit Win32DirectDraw(win32::DirectDrawObject directDraw) : directDraw_(directDraw) {}

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        return win32::setCooperativeLevel(directDraw_, window, flags);
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
        return win32::setDisplayMode(directDraw_, width, height, bitsPerPixel);
    }

    HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, void* outer) override {
        if (surface == nullptr) return DDERR_INVALIDPARAMS;
        *surface = nullptr;
        if (description == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
        const win32::SurfaceDescription request{description->dwFlags, description->ddsCaps.dwCaps,
                                                description->dwWidth, description->dwHeight, 0, nullptr};
        win32::SurfaceObject created = nullptr;
        const HRESULT result = win32::createSurface(directDraw_, request, &created);
        if (FAILED(result)) return result;
        // The primary surface's size is the mode's: ask the device.
        win32::SurfaceDescription made{};
        // Without a description from the device, the size asked for stands in. Lock computes its
        // row layout from this size, so it has to match the real surface.
        if (FAILED(win32::describeSurface(created, &made))) made = request;
        auto* wrapper = new (std::nothrow) Win32Surface(created, made.width, made.height);
        // No wrapper means nobody would own the new system surface, so it is released here before
        // the error is returned.
        if (wrapper == nullptr) {
            win32::releaseSurface(created);
            return DDERR_OUTOFMEMORY;
        }
        *surface = wrapper;
        return DD_OK;
    }

    // The entries must hold a full 256 records, as win32::createPalette reads that many whatever
    // the flags say.
    HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer) override {
        if (palette == nullptr) return DDERR_INVALIDPARAMS;
        *palette = nullptr;
        if (entries == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
        win32::PaletteObject created = nullptr;
        const HRESULT result = win32::createPalette(directDraw_, flags | DDPCAPS_ALLOW256,
                                                    reinterpret_cast<const uint8_t*>(entries), &created);
        if (FAILED(result)) return result;
        auto* wrapper = new (std::nothrow) Win32Palette(created);
        if (wrapper == nullptr) {
            win32::releasePalette(created);
            return DDERR_OUTOFMEMORY;
        }
        *palette = wrapper;
        return DD_OK;
    }

    DWORD Release() override {
        // Releasing the device's object ends the exclusive mode.
        const DWORD remaining = win32::releaseDirectDraw(directDraw_);
        delete this;
        return remaining;
    }

private:
    ~Win32DirectDraw() override = default;

    win32::DirectDrawObject directDraw_;
};

// The palette calls above reinterpret the records as bytes, so a larger record would shift every
// entry after the first.
static_assert(sizeof(PALETTEENTRY) == 4, "palette entries travel as four bytes each");

}  // namespace

// On success the caller owns the object and ends it with Release; on a failure past the null check
// it finds a null pointer.
HRESULT createWin32DirectDraw(IDirectDraw** directDraw) {
    if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    win32::DirectDrawObject created = nullptr;
    const HRESULT result = win32::directDrawCreate(&created);
    if (FAILED(result)) return result;
    auto* wrapper = new (std::nothrow) Win32DirectDraw(created);
    if (wrapper == nullptr) {
        win32::releaseDirectDraw(created);
        return DDERR_OUTOFMEMORY;
    }
    *directDraw = wrapper;
    return DD_OK;
}

}  // namespace platform
