/*
 * Turns calls made with plain types into calls on the system's DirectDraw interfaces. A function
 * casts its untyped object back to the interface, builds the system's record where one is needed,
 * and returns the system's result. The creating functions hand out a pointer that the caller owns
 * until it passes it to the matching release function, or null when the call failed. Objects are
 * used without a null check, so callers must pass live ones.
 */
#include "platform/win32/win32_direct_draw_calls.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <ddraw.h>

namespace win32 {

namespace {

static_assert(sizeof(PALETTEENTRY) == 4, "palette entries are passed as four bytes each");

// These casts are right only for a pointer handed out as the same interface. All three object
// types are void*, so the compiler does not notice a palette passed where a surface is expected.
IDirectDraw* directDrawOf(DirectDrawObject object) { return static_cast<IDirectDraw*>(object); }
IDirectDrawSurface* surfaceOf(SurfaceObject object) { return static_cast<IDirectDrawSurface*>(object); }
IDirectDrawPalette* paletteOf(PaletteObject object) { return static_cast<IDirectDrawPalette*>(object); }

// DirectDraw requires dwSize to hold the record's size, so it is set here for every request. The
// pitch and memory are not carried over and stay zero, as they are results of a lock.
DDSURFACEDESC toSystem(const SurfaceDescription& description) {
    DDSURFACEDESC system{};
    system.dwSize = sizeof system;
    system.dwFlags = description.flags;
    system.ddsCaps.dwCaps = description.caps;
    system.dwWidth = description.width;
    system.dwHeight = description.height;
    return system;
}

void fromSystem(const DDSURFACEDESC& system, SurfaceDescription* description) {
    description->flags = system.dwFlags;
    description->caps = system.ddsCaps.dwCaps;
    description->width = system.dwWidth;
    description->height = system.dwHeight;
    description->pitch = system.lPitch;
    description->memory = system.lpSurface;
}

RECT toSystem(const Rectangle& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

int32_t directDrawCreate(DirectDrawObject* directDraw) {
    IDirectDraw* object = nullptr;
    const HRESULT result = DirectDrawCreate(nullptr, &object, nullptr);
    *directDraw = SUCCEEDED(result) ? object : nullptr;
    return result;
}

int32_t setCooperativeLevel(DirectDrawObject directDraw, void* window, uint32_t flags) {
    return directDrawOf(directDraw)->SetCooperativeLevel(static_cast<HWND>(window), flags);
}

int32_t setDisplayMode(DirectDrawObject directDraw, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    return directDrawOf(directDraw)->SetDisplayMode(width, height, bitsPerPixel);
}

int32_t createSurface(DirectDrawObject directDraw, const SurfaceDescription& description, SurfaceObject* surface) {
    // CreateSurface takes a pointer to a changeable record, so it gets a local one and the
    // caller's const description stays as it was.
    DDSURFACEDESC request = toSystem(description);
    IDirectDrawSurface* object = nullptr;
    const HRESULT result = directDrawOf(directDraw)->CreateSurface(&request, &object, nullptr);
    *surface = SUCCEEDED(result) ? object : nullptr;
    return result;
}

int32_t createPalette(DirectDrawObject directDraw, uint32_t caps, const uint8_t* entries, PaletteObject* palette) {
    PALETTEENTRY initial[256];
    // Entry i occupies bytes 4 * i to 4 * i + 3, so entry 2 comes from bytes 8 to 11. The loop
    // reads 1024 bytes in all, which the caller must supply.
    for (int i = 0; i < 256; ++i) {
        initial[i] = PALETTEENTRY{entries[4 * i], entries[4 * i + 1], entries[4 * i + 2], entries[4 * i + 3]};
    }
    IDirectDrawPalette* object = nullptr;
    const HRESULT result = directDrawOf(directDraw)->CreatePalette(caps, initial, &object, nullptr);
    *palette = SUCCEEDED(result) ? object : nullptr;
    return result;
}

uint32_t releaseDirectDraw(DirectDrawObject directDraw) { return directDrawOf(directDraw)->Release(); }

// The description is written only on success. Its memory address belongs to the surface and holds
// until the matching unlockSurface; the surface must not be left locked.
int32_t lockSurface(SurfaceObject surface, const Rectangle* rect, SurfaceDescription* description, uint32_t flags) {
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof locked;
    RECT area{};
    // The converted rectangle lives in a local declared outside the condition, so that its address
    // is still valid during the call below.
    if (rect != nullptr) area = toSystem(*rect);
    const HRESULT result =
        surfaceOf(surface)->Lock(rect != nullptr ? &area : nullptr, &locked, flags, nullptr);
    if (SUCCEEDED(result)) fromSystem(locked, description);
    return result;
}

int32_t unlockSurface(SurfaceObject surface, void* memory) { return surfaceOf(surface)->Unlock(memory); }

// A null sourceRect stays null, which means the whole source surface; an empty local rectangle
// must not be sent in its place.
int32_t bltFast(SurfaceObject destination, uint32_t x, uint32_t y, SurfaceObject source, const Rectangle* sourceRect,
                uint32_t transfer) {
    RECT area{};
    if (sourceRect != nullptr) area = toSystem(*sourceRect);
    return surfaceOf(destination)->BltFast(x, y, surfaceOf(source), sourceRect != nullptr ? &area : nullptr,
                                           transfer);
}

int32_t restoreSurface(SurfaceObject surface) { return surfaceOf(surface)->Restore(); }

// A null palette survives the cast as null, which asks DirectDraw to detach the surface's current
// palette.
int32_t setSurfacePalette(SurfaceObject surface, PaletteObject palette) {
    return surfaceOf(surface)->SetPalette(paletteOf(palette));
}

// On failure the description keeps what the caller put there, so the result must be checked before
// its fields are used.
int32_t describeSurface(SurfaceObject surface, SurfaceDescription* description) {
    DDSURFACEDESC described{};
    described.dwSize = sizeof described;
    const HRESULT result = surfaceOf(surface)->GetSurfaceDesc(&described);
    if (SUCCEEDED(result)) fromSystem(described, description);
    return result;
}

uint32_t releaseSurface(SurfaceObject surface) { return surfaceOf(surface)->Release(); }

int32_t setPaletteEntries(PaletteObject palette, uint32_t flags, uint32_t start, uint32_t count,
                          const uint8_t* entries) {
    // The records are copied so the system sees its own type; SetEntries does
    // not change them.
    PALETTEENTRY changed[256];
    // The check comes before the array is filled: 256 records fit, 257 would run past its end.
    // Whether start + count stays inside the palette is left to the system to judge.
    if (count > 256) return DDERR_INVALIDPARAMS;
    for (uint32_t i = 0; i < count; ++i) {
        changed[i] = PALETTEENTRY{entries[4 * i], entries[4 * i + 1], entries[4 * i + 2], entries[4 * i + 3]};
    }
    return paletteOf(palette)->SetEntries(flags, start, count, changed);
}

// The caller's buffer needs 4 * count bytes and is touched only on success, so a failed read
// leaves its old colours in place.
int32_t getPaletteEntries(PaletteObject palette, uint32_t flags, uint32_t start, uint32_t count, uint8_t* entries) {
    PALETTEENTRY read[256];
    if (count > 256) return DDERR_INVALIDPARAMS;
    const HRESULT result = paletteOf(palette)->GetEntries(flags, start, count, read);
    if (SUCCEEDED(result)) {
        for (uint32_t i = 0; i < count; ++i) {
            // Written field by field in the order that setPaletteEntries reads, so bytes obtained
            // here can be passed back unchanged.
            entries[4 * i] = read[i].peRed;
            entries[4 * i + 1] = read[i].peGreen;
            entries[4 * i + 2] = read[i].peBlue;
            entries[4 * i + 3] = read[i].peFlags;
        }
    }
    return result;
}

uint32_t releasePalette(PaletteObject palette) { return paletteOf(palette)->Release(); }

}  // namespace win32
