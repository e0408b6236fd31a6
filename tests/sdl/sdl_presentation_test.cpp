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

// The display objects of one run, made the way the emulator makes them.
struct Display {
    IDirectDraw* directDraw = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawPalette* palette = nullptr;
    IDirectDrawSurface* offscreen = nullptr;

    void release() {
        offscreen->Release();
        palette->Release();
        primary->Release();
        directDraw->Release();
    }
};

void createDisplay(SdlPlatform& host, HWND window, std::vector<PALETTEENTRY>& colours, Display& display) {
    ASSERT_EQ(host.DirectDrawCreate(nullptr, &display.directDraw, nullptr), DD_OK);
    ASSERT_EQ(display.directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE),
              DD_OK);
    ASSERT_EQ(display.directDraw->SetDisplayMode(640, 480, 8), DD_OK);
    DDSURFACEDESC primaryDescription{sizeof(DDSURFACEDESC), DDSD_CAPS, 0, 0, 0, nullptr, {DDSCAPS_PRIMARYSURFACE}};
    ASSERT_EQ(display.directDraw->CreateSurface(&primaryDescription, &display.primary, nullptr), DD_OK);
    ASSERT_EQ(display.directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, colours.data(), &display.palette,
                                                nullptr),
              DD_OK);
    display.primary->SetPalette(display.palette);
    DDSURFACEDESC offscreenDescription{sizeof(DDSURFACEDESC), DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, 480, 640, 0,
                                       nullptr, {DDSCAPS_OFFSCREENPLAIN}};
    ASSERT_EQ(display.directDraw->CreateSurface(&offscreenDescription, &display.offscreen, nullptr), DD_OK);
}

// Draws the pattern into the off-screen surface and copies the frame's rectangle to the screen.
void presentPattern(Display& display) {
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof(DDSURFACEDESC);
    ASSERT_EQ(display.offscreen->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    auto* memory = static_cast<uint8_t*>(locked.lpSurface);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) memory[y * 640 + x] = patternAt(x, y);
    }
    display.offscreen->Unlock(memory);
    const RECT frame{0, 0, 224, 296};
    ASSERT_EQ(display.primary->BltFast(0, 0, display.offscreen, &frame, DDBLTFAST_NOCOLORKEY), DD_OK);
}

// What the screen holds after presentPattern: the frame, and the primary's untouched zeros around it.
uint8_t screenIndexAt(int x, int y) { return (x < 224 && y < 296) ? patternAt(x, y) : 0; }

// On a 640 x 480 window the picture is shown one to one: a frame copied to the
// primary surface appears in the window through the palette, and the window
// goes black when the DirectDraw object is released.
TEST_F(SdlPresentationTest, CopiedFrameAppearsThroughThePaletteAndEndsBlack) {
    const HWND window = createWindow(kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    std::vector<PALETTEENTRY> palette = randomPalette(99);
    Display display;
    ASSERT_NO_FATAL_FAILURE(createDisplay(*host, window, palette, display));
    EXPECT_TRUE(host->screen().exclusiveMode());

    // A fresh mode shows black until the first copy.
    std::vector<uint32_t> shown = windowPicture(window);
    for (uint32_t pixel : shown) ASSERT_EQ(pixel & 0xFFFFFF, 0u);

    ASSERT_NO_FATAL_FAILURE(presentPattern(display));
    shown = windowPicture(window);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) expectShows(shown[y * kWidth + x], palette[screenIndexAt(x, y)], x, y);
    }

    // A repaint of the window (an expose) shows the same picture again.
    std::fill(shown.begin(), shown.end(), 0);
    PAINTSTRUCT paint{};
    system->BeginPaint(window, &paint);
    system->EndPaint(window, &paint);
    shown = windowPicture(window);
    expectShows(shown[10 * kWidth + 20], palette[patternAt(20, 10)], 20, 10);

    display.release();
    EXPECT_FALSE(host->screen().exclusiveMode());
    shown = windowPicture(window);
    for (uint32_t pixel : shown) ASSERT_EQ(pixel & 0xFFFFFF, 0u);
}

// A window of another shape: the picture is scaled by the largest factor that
// fits (here 2), pixel for pixel without blending, centred between black bars.
TEST_F(SdlPresentationTest, ScaledToFitWithoutBlendingBetweenBlackBars) {
    constexpr int kWindowWidth = 1400;
    constexpr int kWindowHeight = 960;
    constexpr int kBar = (kWindowWidth - 2 * kWidth) / 2;
    const HWND window = createWindow(kWindowWidth, kWindowHeight, 10);  // beside the corner: not full-screen
    ASSERT_NE(window, nullptr);
    std::vector<PALETTEENTRY> palette = randomPalette(7);
    Display display;
    ASSERT_NO_FATAL_FAILURE(createDisplay(*host, window, palette, display));
    ASSERT_NO_FATAL_FAILURE(presentPattern(display));

    // The whole window as drawn, bars included.
    SDL_Surface* surface = SDL_GetWindowSurface(system->sdlWindow(window));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, kWindowWidth);
    ASSERT_EQ(surface->h, kWindowHeight);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    for (int y = 0; y < kWindowHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < kWindowWidth; ++x) {
            const bool bar = x < kBar || x >= kWindowWidth - kBar;
            if (bar) {
                ASSERT_EQ(row[x] & 0xFFFFFF, 0u) << x << "," << y;
            } else {
                const int sourceX = (x - kBar) / 2;
                const int sourceY = y / 2;
                const PALETTEENTRY& entry = palette[screenIndexAt(sourceX, sourceY)];
                const uint32_t expected = (uint32_t{entry.peRed} << 16) | (uint32_t{entry.peGreen} << 8) | entry.peBlue;
                ASSERT_EQ(row[x] & 0xFFFFFF, expected) << x << "," << y;
            }
        }
    }
    SDL_FreeSurface(argb);
    display.release();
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
