// The DirectDraw calls the backend makes, in plain C++ types; only
// win32_direct_draw_calls.cpp includes the system's headers. Objects are the
// system's interface pointers, passed around untyped.
#pragma once

#include <cstdint>

namespace win32 {

using DirectDrawObject = void*;  // IDirectDraw*
using SurfaceObject = void*;     // IDirectDrawSurface*
using PaletteObject = void*;     // IDirectDrawPalette*

struct SurfaceDescription {
    uint32_t flags;  // DDSD_...
    uint32_t caps;   // DDSCAPS_...
    uint32_t width;
    uint32_t height;
    int32_t pitch;   // reported by a lock
    void* memory;    // reported by a lock
};

// A rectangle, right and bottom excluded.
struct Rectangle {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The default display device.
int32_t directDrawCreate(DirectDrawObject* directDraw);
int32_t setCooperativeLevel(DirectDrawObject directDraw, void* window, uint32_t flags);
int32_t setDisplayMode(DirectDrawObject directDraw, uint32_t width, uint32_t height, uint32_t bitsPerPixel);
int32_t createSurface(DirectDrawObject directDraw, const SurfaceDescription& description, SurfaceObject* surface);
// `entries`: 256 records of red, green, blue, flags.
int32_t createPalette(DirectDrawObject directDraw, uint32_t caps, const uint8_t* entries, PaletteObject* palette);
uint32_t releaseDirectDraw(DirectDrawObject directDraw);

// rect null: the whole surface.
int32_t lockSurface(SurfaceObject surface, const Rectangle* rect, SurfaceDescription* description, uint32_t flags);
int32_t unlockSurface(SurfaceObject surface, void* memory);
int32_t bltFast(SurfaceObject destination, uint32_t x, uint32_t y, SurfaceObject source, const Rectangle* sourceRect,
                uint32_t transfer);
int32_t restoreSurface(SurfaceObject surface);
int32_t setSurfacePalette(SurfaceObject surface, PaletteObject palette);
// Fills in the width and height the surface was made with.
int32_t describeSurface(SurfaceObject surface, SurfaceDescription* description);
uint32_t releaseSurface(SurfaceObject surface);

int32_t setPaletteEntries(PaletteObject palette, uint32_t flags, uint32_t start, uint32_t count,
                          const uint8_t* entries);
int32_t getPaletteEntries(PaletteObject palette, uint32_t flags, uint32_t start, uint32_t count, uint8_t* entries);
uint32_t releasePalette(PaletteObject palette);

}  // namespace win32
