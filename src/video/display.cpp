/*
 * Opens the exclusive DirectDraw screen, holds its surfaces and palette, and shows one frame at a
 * time. createDisplay must come first, since createSurfaces needs the DirectDraw object it makes;
 * uploadPalette then gives the 8-bit picture its colours. Each frame is drawn by the renderer into
 * the locked off-screen surface, then copied to the primary one. The interface pointers are the
 * shared state: null means absent, and releaseDisplay sets them back to null, so a half-built
 * display can be torn down too.
 */
#include "video/display.h"

#include <cstring>

#include "video/renderer.h"

namespace {

constexpr platform::DWORD kScreenWidth = 640;
constexpr platform::DWORD kScreenHeight = 480;
constexpr platform::DWORD kScreenBitsPerPixel = 8;

}  // namespace

Display::Display(platform::Platform& platform) : platform_(platform) {}

Display::~Display() { releaseDisplay(); }

void Display::createDisplay(platform::HWND window) {
    using namespace platform;
    if (platform_.DirectDrawCreate(nullptr, &directDraw, nullptr) != DD_OK) {
        releaseDisplay();
        throw "Direct Draw Create failed!";
    }
    // The cooperative level is set before the mode, so that the mode change is made with exclusive
    // control of the screen.
    if (directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE) != DD_OK) {
        releaseDisplay();
        throw "Set Cooperative Level failed!";
    }
    if (directDraw->SetDisplayMode(kScreenWidth, kScreenHeight, kScreenBitsPerPixel) != DD_OK) {
        releaseDisplay();
        throw "Set Display Mode failed!";
    }
}

void Display::createSurfaces() {
    using namespace platform;
    // With all 256 entries zero, the palette created below is black until uploadPalette sends real
    // colours.
    std::memset(paletteEntries, 0, sizeof(paletteEntries));
    if (directDraw == nullptr) throw "Create Primary Surface failed!";

    DDSURFACEDESC primary{};
    primary.dwSize = sizeof(primary);
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (directDraw->CreateSurface(&primary, &primarySurface, nullptr) != DD_OK) {
        releaseDisplay();
        throw "Create Primary Surface failed!";
    }

    if (directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, paletteEntries, &displayPalette, nullptr) !=
        DD_OK) {
        releaseDisplay();
        throw "Create Palette failed!";
    }
    primarySurface->SetPalette(displayPalette);  // the result does not matter: colours come later

    // A plain off-screen surface needs its size stated, while the primary one takes it from the
    // display mode. With no pixel format given, it shares the display's 8 bits per pixel.
    DDSURFACEDESC offscreen{};
    offscreen.dwSize = sizeof(offscreen);
    offscreen.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    offscreen.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    offscreen.dwHeight = kScreenHeight;
    offscreen.dwWidth = kScreenWidth;
    if (directDraw->CreateSurface(&offscreen, &offscreenSurface, nullptr) != DD_OK) {
        releaseDisplay();
        throw "Create Offscreen Surface failed!";
    }
}

// Each pointer is cleared after its release, so a second call, such as the destructor's after a
// failed create, returns at the first line.
void Display::releaseDisplay() {
    if (directDraw == nullptr) return;
    if (primarySurface != nullptr) {
        primarySurface->Release();
        primarySurface = nullptr;
    }
    if (offscreenSurface != nullptr) {
        offscreenSurface->Release();
        offscreenSurface = nullptr;
    }
    if (displayPalette != nullptr) {
        displayPalette->Release();
        displayPalette = nullptr;
    }
    // Releasing the DirectDraw object ends the exclusive mode.
    directDraw->Release();
    directDraw = nullptr;
}

void Display::uploadPalette(const Renderer& renderer) {
    // The renderer fills entries 0 to 31 only; the loop below sends all 256, the others as they
    // stand in the array.
    renderer.buildPalette(paletteEntries);
    if (displayPalette == nullptr) return;
    for (platform::DWORD i = 0; i < 256; ++i) displayPalette->SetEntries(0, i, 1, &paletteEntries[i]);
}

PresentOutcome Display::presentFrame(Renderer& renderer, int32_t frameRate) {
    using namespace platform;
    if (offscreenSurface == nullptr || primarySurface == nullptr) return PresentOutcome::LockFailed;

    DDSURFACEDESC description{};
    description.dwSize = sizeof(description);
    const HRESULT locked = offscreenSurface->Lock(nullptr, &description, 0, nullptr);
    if (locked != DD_OK || description.lpSurface == nullptr) {
        // Nothing is drawn; the redraw marks stay for the next frame. Lost
        // surfaces are restored here as well, or no later lock could succeed.
        if (locked == DDERR_SURFACELOST) restoreSurfaces(renderer);
        return PresentOutcome::LockFailed;
    }
    // Rows are always 640 bytes apart in this mode; the reported pitch is not used.
    auto* pixels = static_cast<uint8_t*>(description.lpSurface);
    renderer.drawFrame(pixels);
    renderer.drawFrameRate(pixels, frameRate);
    // The lock must end before the copy, because DirectDraw does not blit from a locked surface.
    offscreenSurface->Unlock(description.lpSurface);
    return copyToScreen(renderer);
}

void Display::restoreSurfaces(Renderer& renderer) {
    // The results are not looked at: if the surfaces are still lost, the next copy or lock reports
    // it again.
    primarySurface->Restore();
    offscreenSurface->Restore();
    // A restored surface comes back without its picture: have the whole
    // playfield repainted by the next tile pass.
    renderer.markAllCells();
}

PresentOutcome Display::copyToScreen(Renderer& renderer) {
    using namespace platform;
    // Right and bottom are exclusive in a RECT, so this covers x 0 to 223 and y 0 to 295.
    RECT frame{0, 0, kPictureWidth, kPictureHeight};
    for (int attempt = 0; attempt < kMaxCopyAttempts; ++attempt) {
        const HRESULT result = primarySurface->BltFast(0, 0, offscreenSurface, &frame, DDBLTFAST_NOCOLORKEY);
        if (result == DD_OK) return PresentOutcome::Presented;
        // Example: a loss on try 0 restores both surfaces and try 1 copies. That frame counts as
        // Presented, though its picture is repainted only by the next one.
        if (result == DDERR_SURFACELOST) {
            restoreSurfaces(renderer);
        } else if (result != DDERR_WASSTILLDRAWING) {
            return PresentOutcome::CopyFailed;
        }
    }
    return PresentOutcome::CopyFailed;
}
