// The display device, in the shape of the first DirectDraw interfaces: an
// exclusive 8-bit palettised mode, a primary surface with a 256-entry palette,
// off-screen surfaces, lock and unlock, one rectangle copy, restore after loss.
// Objects are reference-counted in the platform's manner: Release() drops the
// caller's reference and the object deletes itself when none is left.
#pragma once

#include "platform/win32_constants.h"
#include "platform/win32_types.h"

namespace platform {

struct PALETTEENTRY {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};

struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;   // excluded
    int32_t bottom;  // excluded
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSURFACEDESC {
    DWORD dwSize;  // sizeof(DDSURFACEDESC)
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    int32_t lPitch;  // bytes per row, reported by Lock
    void* lpSurface;  // pixel memory, reported by Lock
    DDSCAPS ddsCaps;
};

class IDirectDrawPalette {
public:
    virtual HRESULT SetEntries(DWORD flags, DWORD startingEntry, DWORD count, const PALETTEENTRY* entries) = 0;
    virtual HRESULT GetEntries(DWORD flags, DWORD startingEntry, DWORD count, PALETTEENTRY* entries) = 0;
    virtual DWORD Release() = 0;

protected:
    virtual ~IDirectDrawPalette() = default;
};

class IDirectDrawSurface {
public:
    // rect null = the whole surface; flags 0 = do not wait while the device is busy.
    virtual HRESULT Lock(const RECT* rect, DDSURFACEDESC* description, DWORD flags, void* event) = 0;
    virtual HRESULT Unlock(void* surfaceMemory) = 0;
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD transfer) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
    virtual DWORD Release() = 0;

protected:
    virtual ~IDirectDrawSurface() = default;
};

class IDirectDraw {
public:
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, void* outer) = 0;
    virtual HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer) = 0;
    // Releasing the last reference ends the exclusive mode and puts the desktop mode back.
    virtual DWORD Release() = 0;

protected:
    virtual ~IDirectDraw() = default;
};

}  // namespace platform
