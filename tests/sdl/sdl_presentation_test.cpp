#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "platform/sdl/picture_placement.h"
#include "platform/sdl/scanline_filter.h"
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

    convertPicture(picture.data(), kWidth, kWidth, kHeight, palette.data(), out.data(), kOutPitch);

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) expectShows(out[y * (kOutPitch / 4) + x], palette[picture[y * kWidth + x]], x, y);
        for (int x = kWidth; x < kOutPitch / 4; ++x) ASSERT_EQ(out[y * (kOutPitch / 4) + x], 0x12345678u);
    }
}

// Scale and offsets worked out by hand for a 224 x 296 picture.
TEST(PicturePlacement, WholeScaleCentredOrShrunkKeepingTheShape) {
    struct Case {
        int width, height, requested;
        PicturePlacement expected;  // x, y, width, height, scale
    };
    const Case cases[] = {
        {224, 296, 0, {0, 0, 224, 296, 1}},          // exactly once
        {640, 480, 0, {208, 92, 224, 296, 1}},       // the old screen mode: once, centred
        {1920, 1080, 0, {624, 96, 672, 888, 3}},     // height limits
        {1400, 960, 0, {364, 36, 672, 888, 3}},
        {3840, 2160, 0, {1136, 44, 1568, 2072, 7}},
        {447, 591, 0, {111, 147, 224, 296, 1}},      // one pixel short of 2 each way; odd leftovers
        {448, 592, 0, {0, 0, 448, 592, 2}},
        {2000, 300, 0, {888, 2, 224, 296, 1}},       // wide and low
        {1920, 1080, 2, {736, 244, 448, 592, 2}},    // a scale asked for that fits
        {1920, 1080, 5, {624, 96, 672, 888, 3}},     // one that does not: the largest that does
        {112, 296, 0, {0, 74, 112, 148, 0}},         // narrower than the picture: width limits
        {224, 148, 0, {56, 0, 112, 148, 0}},         // lower: height limits
        {100, 100, 3, {12, 0, 75, 100, 0}},          // too small for any scale asked for
        {1, 1, 0, {0, 0, 1, 1, 0}},
        {0, 480, 0, {0, 0, 0, 0, 0}},                // no target, no picture
        {640, -1, 0, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " scale " << c.requested);
        const PicturePlacement p = placePicture(c.width, c.height, 224, 296, c.requested);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
        EXPECT_EQ(p.scale, c.expected.scale);
        // Never outside the target.
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + p.width, std::max(c.width, 0));
        EXPECT_LE(p.y + p.height, std::max(c.height, 0));
    }
}

class SdlPresentationTest : public SdlTestHost {
protected:
    // The whole window as drawn, in ARGB.
    std::vector<uint32_t> windowPicture(HWND window, int width, int height) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        SDL_Surface* surface = SDL_GetWindowSurface(system->sdlWindow(window));
        EXPECT_NE(surface, nullptr);
        if (surface == nullptr) return pixels;
        EXPECT_EQ(surface->w, width);
        EXPECT_EQ(surface->h, height);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        EXPECT_NE(argb, nullptr);
        if (argb == nullptr) return pixels;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            std::copy(row, row + width, pixels.begin() + static_cast<ptrdiff_t>(y) * width);
        }
        SDL_FreeSurface(argb);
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

// Checks every pixel of a window against the frame shown at `scale` with its
// top-left corner at (left, top), black everywhere else.
void expectFrameAt(const std::vector<uint32_t>& shown, int windowWidth, int windowHeight, int left, int top, int scale,
                   const std::vector<PALETTEENTRY>& palette) {
    for (int y = 0; y < windowHeight; ++y) {
        for (int x = 0; x < windowWidth; ++x) {
            const uint32_t pixel = shown[static_cast<size_t>(y) * windowWidth + x] & 0xFFFFFF;
            const bool inside = x >= left && x < left + 224 * scale && y >= top && y < top + 296 * scale;
            uint32_t expected = 0;
            if (inside) {
                const PALETTEENTRY& entry = palette[screenIndexAt((x - left) / scale, (y - top) / scale)];
                expected = (uint32_t{entry.peRed} << 16) | (uint32_t{entry.peGreen} << 8) | entry.peBlue;
            }
            ASSERT_EQ(pixel, expected) << x << "," << y;
        }
    }
}

// Black until the first copy; then the frame's 224 x 296 at the largest whole
// scale, pixel for pixel without blending, centred between black bars; the
// same again after a repaint; black once the DirectDraw object is released.
TEST_F(SdlPresentationTest, FrameShownScaledAndCentredThroughThePalette) {
    struct Case {
        int width, height;
        int left, top, scale;  // worked out by hand
    };
    const Case cases[] = {{640, 480, 208, 92, 1}, {1400, 960, 364, 36, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const HWND window = createWindow(c.width, c.height, 10);  // beside the corner: not full-screen
        ASSERT_NE(window, nullptr);
        std::vector<PALETTEENTRY> palette = randomPalette(99);
        Display display;
        ASSERT_NO_FATAL_FAILURE(createDisplay(*host, window, palette, display));
        EXPECT_TRUE(host->screen().exclusiveMode());
        for (uint32_t pixel : windowPicture(window, c.width, c.height)) ASSERT_EQ(pixel & 0xFFFFFF, 0u);

        ASSERT_NO_FATAL_FAILURE(presentPattern(display));
        ASSERT_NO_FATAL_FAILURE(expectFrameAt(windowPicture(window, c.width, c.height), c.width, c.height, c.left,
                                              c.top, c.scale, palette));

        PAINTSTRUCT paint{};
        system->BeginPaint(window, &paint);
        system->EndPaint(window, &paint);
        ASSERT_NO_FATAL_FAILURE(expectFrameAt(windowPicture(window, c.width, c.height), c.width, c.height, c.left,
                                              c.top, c.scale, palette));

        display.release();
        EXPECT_FALSE(host->screen().exclusiveMode());
        for (uint32_t pixel : windowPicture(window, c.width, c.height)) ASSERT_EQ(pixel & 0xFFFFFF, 0u);
        system->DestroyWindow(window);
        drainAndDispatch();
    }
}

// Records where the picture was each time it was drawn over.
class PlacementRecorder : public PictureOverlay {
public:
    void draw(SDL_Renderer*, int, int, const PicturePlacement& picture) override { placements.push_back(picture); }
    bool needsRedraw() override { return false; }
    void rendererDestroying(SDL_Renderer*) override {}
    std::vector<PicturePlacement> placements;
};

// Checks every pixel of a window against the 224 x 288 playfield alone at
// `scale` with its top-left corner at (left, top), the second row of each
// line darkened to about half, black everywhere else.
void expectPlayfieldWithScanlinesAt(const std::vector<uint32_t>& shown, int windowWidth, int windowHeight, int left,
                                    int top, int scale, const std::vector<PALETTEENTRY>& palette) {
    for (int y = 0; y < windowHeight; ++y) {
        for (int x = 0; x < windowWidth; ++x) {
            const uint32_t pixel = shown[static_cast<size_t>(y) * windowWidth + x];
            const bool inside = x >= left && x < left + 224 * scale && y >= top && y < top + 288 * scale;
            if (!inside) {
                ASSERT_EQ(pixel & 0xFFFFFF, 0u) << x << "," << y;
                continue;
            }
            const PALETTEENTRY& entry = palette[screenIndexAt((x - left) / scale, (y - top) / scale)];
            const bool dark = (y - top) % scale == 1;
            const int channels[3] = {entry.peRed, entry.peGreen, entry.peBlue};
            for (int channel = 0; channel < 3; ++channel) {
                const int got = static_cast<int>((pixel >> (16 - 8 * channel)) & 0xFF);
                const int expected = dark ? channels[channel] * (255 - kScanlineAlpha) / 255 : channels[channel];
                ASSERT_NEAR(got, expected, dark ? 1 : 0) << x << "," << y << " channel " << channel;
            }
        }
    }
}

// A change of the video options while a frame is up shows that frame again
// at once, as now asked for, with no new frame from the emulation and the
// emulated screen untouched; the overlay gets the placement of what is shown.
TEST_F(SdlPresentationTest, ChangedOptionsShowTheLastFrameAgain) {
    constexpr int kWindowWidth = 1400;
    constexpr int kWindowHeight = 960;
    const HWND window = createWindow(kWindowWidth, kWindowHeight, 10);
    ASSERT_NE(window, nullptr);
    std::vector<PALETTEENTRY> palette = randomPalette(7);
    Display display;
    ASSERT_NO_FATAL_FAILURE(createDisplay(*host, window, palette, display));
    ASSERT_NO_FATAL_FAILURE(presentPattern(display));
    PlacementRecorder overlay;
    host->setPictureOverlay(&overlay);
    const std::vector<uint8_t> screenBefore(host->screen().picture(),
                                            host->screen().picture() + SoftScreen::kPitch * kHeight);

    SdlSettings video = host->videoSettings();
    video.showFrameRateLine = false;
    video.scanlines = true;
    host->changeVideo(video);
    // 3x: 672 x 864, centred.
    ASSERT_NO_FATAL_FAILURE(expectPlayfieldWithScanlinesAt(windowPicture(window, kWindowWidth, kWindowHeight),
                                                           kWindowWidth, kWindowHeight, 364, 48, 3, palette));
    ASSERT_FALSE(overlay.placements.empty());
    EXPECT_EQ(overlay.placements.back(), (PicturePlacement{364, 48, 672, 864, 3}));

    video.showFrameRateLine = true;
    video.scanlines = false;
    host->changeVideo(video);
    ASSERT_NO_FATAL_FAILURE(
        expectFrameAt(windowPicture(window, kWindowWidth, kWindowHeight), kWindowWidth, kWindowHeight, 364, 36, 3, palette));
    EXPECT_EQ(overlay.placements.back(), (PicturePlacement{364, 36, 672, 888, 3}));
    EXPECT_TRUE(std::equal(screenBefore.begin(), screenBefore.end(), host->screen().picture()));

    host->setPictureOverlay(nullptr);
    display.release();
}

// The main window follows the options, and the settings follow F11: on the
// dummy driver's 1024 x 768 desktop. The sound's setting stays as it started.
TEST_F(SdlPresentationTest, MainWindowFollowsTheOptionsAndTheSettingsFollowTheSwitch) {
    const HWND window = createWindow(system->GetSystemMetrics(SM_CXSCREEN), system->GetSystemMetrics(SM_CYSCREEN));
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = system->sdlWindow(window);
    auto fullScreen = [sdl] { return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0; };
    auto size = [sdl] {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(sdl, &width, &height);
        return std::pair{width, height};
    };
    ASSERT_TRUE(fullScreen());
    EXPECT_FALSE(host->videoSettings().window);

    ASSERT_TRUE(system->toggleFullScreen());  // what F11 does
    EXPECT_FALSE(fullScreen());
    EXPECT_TRUE(host->videoSettings().window);
    EXPECT_EQ(size(), (std::pair{448, 592}));

    SdlSettings video = host->videoSettings();
    video.scale = 1;
    video.showFrameRateLine = false;
    video.vsync = true;
    video.mute = true;
    host->changeVideo(video);
    EXPECT_FALSE(fullScreen());
    EXPECT_EQ(size(), (std::pair{224, 288}));
    EXPECT_EQ(host->videoSettings().scale, 1);
    EXPECT_FALSE(host->videoSettings().showFrameRateLine);
    EXPECT_TRUE(host->videoSettings().vsync);
    EXPECT_FALSE(host->videoSettings().mute);

    video.window = false;
    host->changeVideo(video);
    EXPECT_TRUE(fullScreen());
    EXPECT_FALSE(host->videoSettings().window);
    ASSERT_TRUE(system->toggleFullScreen());
    EXPECT_EQ(size(), (std::pair{224, 288}));  // back at the scale and picture now asked for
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
