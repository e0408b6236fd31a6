// The screenshot: the 224 x 296 top-left picture of the screen, through the
// screen's palette, read back with libpng.
#include "screenshot/png_screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/soft/soft_direct_draw.h"
#include "png_reader.h"

namespace {

using namespace platform;

TEST(PngScreenshot, WritesTheTopLeftPictureThroughThePalette) {
    SoftScreen screen;
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(createSoftDirectDraw(screen, nullptr, nullptr, &dd), DD_OK);
    // The handle 1 stands for no real window. The device refuses a null one, so any other number
    // serves.
    ASSERT_EQ(dd->SetCooperativeLevel(reinterpret_cast<HWND>(1), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
    PALETTEENTRY colours[256];
    // Each channel follows its own rule, so swapped channels show up. Blue wraps at 256: index 100
    // becomes 100, 155, 44.
    for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, colours, &palette, nullptr), DD_OK);
    primary->SetPalette(palette);
    ASSERT_EQ(primary->Lock(nullptr, &d, 0, nullptr), DD_OK);
    auto* pixels = static_cast<uint8_t*>(d.lpSurface);
    // The Lock above filled in d.lpSurface, with rows 640 bytes apart. The pattern covers the
    // whole screen, so a picture taken from another corner would not match.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = static_cast<uint8_t>(x ^ (y * 5));
    primary->Unlock(pixels);

    const std::string path = (std::filesystem::temp_directory_path() / "kelvoran-screenshot-test.png").string();
    std::string error;
    ASSERT_TRUE(writeScreenshotPng(path, screen, &error)) << error;
    RgbImage image;
    ASSERT_TRUE(readRgbPng(path, &image));
    // Removed before the size and pixel checks, since a failing ASSERT leaves the test at once and
    // would leave the file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(image.width, 224);
    ASSERT_EQ(image.height, 296);
    for (int y = 0; y < 296; ++y)
        for (int x = 0; x < 224; ++x) {
            // The picture starts at the screen's corner, so the fill formula holds unchanged. At
            // (10, 60), 10 ^ 300 is 294, cut to 38, and the pixel must be 38, 217, 114.
            const int index = static_cast<uint8_t>(x ^ (y * 5));
            const uint8_t* rgb = image.at(x, y);
            ASSERT_EQ(rgb[0], index) << x << "," << y;
            ASSERT_EQ(rgb[1], 255 - index) << x << "," << y;
            ASSERT_EQ(rgb[2], static_cast<uint8_t>(index * 3)) << x << "," << y;
        }
    palette->Release();
    primary->Release();
    dd->Release();
}

// The message has to name the path. A caller that passes no error string still learns of the
// failure from the result.
TEST(PngScreenshot, AnUnwritablePathIsReported) {
    SoftScreen screen;
    std::string error;
    EXPECT_FALSE(writeScreenshotPng("/nonexistent-folder/shot.png", screen, &error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
    EXPECT_FALSE(writeScreenshotPng("/nonexistent-folder/shot.png", screen, nullptr));
}

}  // namespace
