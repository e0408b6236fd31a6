/*
 * Copies the display's surface into a packed buffer under a lock, then writes that copy as a PNG
 * through the current palette. Both writers take the copy before they touch the file, so an
 * unreadable picture leaves the file at the path as it was.
 */
#include "app/machine_picture.h"

#include "files/replacing_file.h"
#include "machine/machine.h"
#include "screenshot/png_screenshot.h"

using namespace platform;

std::optional<std::vector<uint8_t>> machinePicture(Machine& machine, std::string* error) {
    IDirectDrawSurface* surface = machine.display.offscreenSurface;
    if (surface == nullptr) {
        *error = "there is no picture to save";
        return std::nullopt;
    }
    DDSURFACEDESC description{};
    // DirectDraw expects the structure's size to be filled in before Lock.
    description.dwSize = sizeof description;
    if (surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr) != DD_OK || description.lpSurface == nullptr) {
        *error = "the picture cannot be read just now";
        return std::nullopt;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(kScreenshotWidth) * kScreenshotHeight);
    const auto* source = static_cast<const uint8_t*>(description.lpSurface);
    // Rows are copied by the surface's pitch, which can exceed the width: with a pitch of 256,
    // pixel (5, 2) moves from offset 517 to 2 * 224 + 5 = 453.
    for (int y = 0; y < kScreenshotHeight; ++y) {
        for (int x = 0; x < kScreenshotWidth; ++x)
            pixels[static_cast<size_t>(y) * kScreenshotWidth + x] = source[static_cast<size_t>(y) * description.lPitch + x];
    }
    surface->Unlock(description.lpSurface);
    return pixels;
}

bool writeMachinePicture(Machine& machine, const std::string& path, std::string* error) {
    const auto pixels = machinePicture(machine, error);
    return pixels && writeScreenshotPng(path, pixels->data(), kScreenshotWidth, machine.display.paletteEntries, error);
}

bool replaceMachinePicture(Machine& machine, const std::string& path, std::string* error) {
    const auto pixels = machinePicture(machine, error);
    if (!pixels) return false;
    files::ReplacingFile file;
    // The order matters: commit runs only after open and the PNG write have succeeded.
    return file.open(path, error) &&
           writeScreenshotPng(file.stream(), path, pixels->data(), kScreenshotWidth, machine.display.paletteEntries,
                              error) &&
           file.commit(error);
}
