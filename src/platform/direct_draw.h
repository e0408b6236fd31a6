// The display device, in the shape of the first DirectDraw interfaces: an
// exclusive 8-bit palettised mode, a primary surface with a 256-entry palette,
// off-screen surfaces, lock and unlock, one rectangle copy, restore after loss.
// Objects are reference-counted in the platform's manner: Release() drops the
// caller's reference and the object deletes itself when none is left.
#pragma once

#include "platform/win32_types.h"

namespace platform {

// Results.
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001u;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002u;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010u;

// Surface description flags and capabilities.
constexpr DWORD DDSD_CAPS = 0x00000001u;
constexpr DWORD DDSD_HEIGHT = 0x00000002u;
constexpr DWORD DDSD_WIDTH = 0x00000004u;
constexpr DWORD DDSD_PITCH = 0x00000008u;
constexpr DWORD DDSD_LPSURFACE = 0x00000800u;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040u;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200u;

// Lock flags (0 = do not wait for the device) and copy flags.
constexpr DWORD DDLOCK_WAIT = 0x00000001u;
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000u;

// Palette capabilities and entry flags.
constexpr DWORD DDPCAPS_8BIT = 0x00000004u;
constexpr DWORD DDPCAPS_INITIALIZE = 0x00000008u;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040u;  // entries 0 and 255 may be set in the exclusive mode
constexpr uint8_t PC_NOCOLLAPSE = 0x04;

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
