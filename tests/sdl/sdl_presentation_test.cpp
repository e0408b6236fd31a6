#include <SDL.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/sdl/sdl_screen_presenter.h"
#include "platform/soft/soft_direct_draw.h"
#include "sdl/sdl_test_host.h"

namespace platform {
namespace {

constexpr int kWidth = SoftScreen::kWidth;
constexpr int kHeight = SoftScreen::kHeight;

std::vector<PALETTEENTRY> randomPalette(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<PALETTEENTRY> palette(256);
    for (PALETTEENTRY& entry : palette) {
        entry.peRed = static_cast<uint8_t>(random());
        entry.peGreen = static_cast<uint8_t>(random());
        entry.peBlue = static_cast<uint8_t>(random());
        entry.peFlags = static_cast<uint8_t>(random());  // flags never reach the picture
    }
    return palette;
}

uint8_t patternAt(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + (x >> 3) * (y >> 2)); }

// The colour a pixel must show, taken apart byte by byte: alpha, red, green, blue.
void expectShows(uint32_t pixel, const PALETTEENTRY& entry, int x, int y) {
    ASSERT_EQ(pixel >> 24, 0xFFu) << x << "," << y;
    ASSERT_EQ((pixel >> 16) & 0xFF, entry.peRed) << x << "," << y;
    ASSERT_EQ((pixel >> 8) & 0xFF, entry.peGreen) << x << "," << y;
    ASSERT_EQ(pixel & 0xFF, entry.peBlue) << x << "," << y;
}

TEST(SdlPictureConversion, EveryPixelThroughThePalette) {
    std::vector<uint8_t> picture(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) picture[y * kWidth + x] = patternAt(x, y);
    }
    // Every index appears in the first rows; the output rows are wider than the picture's.
    for (int index = 0; index < 256; ++index) picture[index] = static_cast<uint8_t>(index);
    const std::vector<PALETTEENTRY> palette = randomPalette(1234);
    constexpr int kOutPitch = (kWidth + 16) * 4;
    std::vector<uint32_t> out(kOutPitch / 4 * kHeight, 0x12345678u);

    convertPicture(picture.data(), kWidth, palette.data(), out.data(), kOutPitch);

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) expectShows(out[y * (kOutPitch / 4) + x], palette[picture[y * kWidth + x]], x, y);
        for (int x = kWidth; x < kOutPitch / 4; ++x) ASSERT_EQ(out[y * (kOutPitch / 4) + x], 0x12345678u);
    }
}

class SdlPresentationTest : public SdlTestHost {
protected:
    // The window's picture, read back from its renderer.
    std::vector<uint32_t> windowPicture(HWND window) {
        SDL_Renderer* renderer = SDL_GetRenderer(system->sdlWindow(window));
        EXPECT_NE(renderer, nullptr);
        std::vector<uint32_t> pixels(kWidth * kHeight);
        if (renderer == nullptr) return pixels;
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4), 0)
            << SDL_GetError();
        return pixels;
    }
};

// The display set up the way the emulator does, on a 640 x 480 window so the
// picture is shown one to one: a frame copied to the primary surface appears
// in the window through the palette, and the window goes black when the
// DirectDraw object is released.
TEST_F(SdlPresentationTest, CopiedFrameAppearsThroughThePaletteAndEndsBlack) {
    const HWND window = createWindow(kWidth, kHeight);
    ASSERT_NE(window, nullptr);

    IDirectDraw* directDraw = nullptr;
    ASSERT_EQ(host->DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    ASSERT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(directDraw->SetDisplayMode(640, 480, 8), DD_OK);
    EXPECT_TRUE(host->screen().exclusiveMode());

    DDSURFACEDESC primaryDescription{sizeof(DDSURFACEDESC), DDSD_CAPS, 0, 0, 0, nullptr, {DDSCAPS_PRIMARYSURFACE}};
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(directDraw->CreateSurface(&primaryDescription, &primary, nullptr), DD_OK);
    std::vector<PALETTEENTRY> palette = randomPalette(99);
    IDirectDrawPalette* displayPalette = nullptr;
    ASSERT_EQ(directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, palette.data(), &displayPalette, nullptr),
              DD_OK);
    primary->SetPalette(displayPalette);
    DDSURFACEDESC offscreenDescription{sizeof(DDSURFACEDESC), DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, 480, 640, 0,
                                       nullptr, {DDSCAPS_OFFSCREENPLAIN}};
    IDirectDrawSurface* offscreen = nullptr;
    ASSERT_EQ(directDraw->CreateSurface(&offscreenDescription, &offscreen, nullptr), DD_OK);

    // A fresh mode shows black until the first copy.
    std::vector<uint32_t> shown = windowPicture(window);
    for (uint32_t pixel : shown) ASSERT_EQ(pixel & 0xFFFFFF, 0u);

    DDSURFACEDESC locked{};
    locked.dwSize = sizeof(DDSURFACEDESC);
    ASSERT_EQ(offscreen->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    auto* memory = static_cast<uint8_t*>(locked.lpSurface);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) memory[y * 640 + x] = patternAt(x, y);
    }
    offscreen->Unlock(memory);
    const RECT frame{0, 0, 224, 296};
    ASSERT_EQ(primary->BltFast(0, 0, offscreen, &frame, DDBLTFAST_NOCOLORKEY), DD_OK);

    shown = windowPicture(window);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Inside the copied rectangle the frame, outside the primary's untouched zeros.
            const uint8_t index = (x < 224 && y < 296) ? patternAt(x, y) : 0;
            expectShows(shown[y * kWidth + x], palette[index], x, y);
        }
    }

    // A repaint of the window (an expose) shows the same picture again.
    std::fill(shown.begin(), shown.end(), 0);
    PAINTSTRUCT paint{};
    system->BeginPaint(window, &paint);
    system->EndPaint(window, &paint);
    shown = windowPicture(window);
    expectShows(shown[10 * kWidth + 20], palette[patternAt(20, 10)], 20, 10);

    offscreen->Release();
    displayPalette->Release();
    primary->Release();
    directDraw->Release();
    EXPECT_FALSE(host->screen().exclusiveMode());
    shown = windowPicture(window);
    for (uint32_t pixel : shown) ASSERT_EQ(pixel & 0xFFFFFF, 0u);
}

TEST_F(SdlPresentationTest, NoModeWithoutAWindowToShowIt) {
    IDirectDraw* directDraw = nullptr;
    ASSERT_EQ(host->DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    // No cooperative window was given: the mode cannot be shown anywhere.
    EXPECT_TRUE(FAILED(directDraw->SetDisplayMode(640, 480, 8)));
    EXPECT_FALSE(host->screen().exclusiveMode());
    directDraw->Release();

    EXPECT_EQ(host->DirectDrawCreate(reinterpret_cast<const void*>(1), &directDraw, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(directDraw, nullptr);
}

}  // namespace
}  // namespace platform
