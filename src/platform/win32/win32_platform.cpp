/*
 * Joins the in-memory screen, the real window and the overlay. The screen's present hook leads to
 * present, which turns palette indices into 32-bit pixels for the window output, and the message
 * filter lets the same output answer window messages. The overlay comes from two callbacks and is
 * fetched anew when its revision number changes, either along with a picture or from the idle
 * wait. Until a DirectDraw object attaches a window, pictures and overlay changes are dropped.
 */
#include "platform/win32/win32_platform.h"

#include <cstdio>
#include <vector>

#include "platform/win32/win32_direct_draw.h"
#include "platform/win32/win32_direct_sound.h"
#include "platform/win32/win32_error_text.h"
#include "platform/win32/win32_host_direct_draw.h"
#include "platform/win32/win32_user_calls.h"

namespace platform {

Win32PerformanceCounter::Win32PerformanceCounter() { win32::beginFineTimer(); }

Win32PerformanceCounter::~Win32PerformanceCounter() { win32::endFineTimer(); }

void Win32PerformanceCounter::Sleep(DWORD milliseconds) { win32::sleepMilliseconds(milliseconds); }

bool Win32PerformanceCounter::QueryPerformanceFrequency(int64_t* frequency) {
    return win32::performanceFrequency(frequency);
}

bool Win32PerformanceCounter::QueryPerformanceCounter(int64_t* count) { return win32::performanceCounter(count); }

namespace {

constexpr int kIdleMilliseconds = 100;  // how often the overlay is looked at while no frames come

}  // namespace

Win32Platform::Win32Platform(const Win32Settings& settings) : settings_(settings), mute_(settings.mute) {
    screen_.setPresentHook([this](const SoftScreen& screen) { present(screen); });
    windows_.setMessageFilter([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        intptr_t answer = 0;
        const bool taken = output_.handleMessage(window, message, wParam, lParam, &answer);
        // The caller's result is written only for a message the output took; otherwise it stays
        // untouched.
        if (taken) *result = answer;
        return taken;
    });
    windows_.setIdleWait(kIdleMilliseconds, [this] { refreshOverlay(false); });
}

Win32Platform::~Win32Platform() {
    // The filter uses output_, which is destroyed before windows_ because members go in reverse
    // order of declaration, so it has to be gone by then.
    windows_.setMessageFilter(nullptr);
    output_.detach();
}

HRESULT Win32Platform::DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) {
    // Cleared ahead of the checks, so a refused call leaves null behind and not an old pointer.
    if (directDraw != nullptr) *directDraw = nullptr;
    if (driver != nullptr || outer != nullptr || directDraw == nullptr) return DDERR_INVALIDPARAMS;
    return createWin32HostDirectDraw(*this, settings_.presentation == Win32Presentation::Exclusive, directDraw);
}

// The flag passed in is ignored; full screen and scale come from settings_.
void Win32Platform::attachOutput(HWND window, bool) {
    output_.attach(window, settings_.presentation == Win32Presentation::FullScreen, settings_.scale);
}

void Win32Platform::displayModeRefused(HRESULT result) {
    char code[16];
    // The cast to 32 unsigned bits keeps a negative result at eight digits, as in 0x80004005; with
    // the terminator that takes 11 of the 16 bytes.
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(static_cast<uint32_t>(result)));
    // A later DirectDrawCreate then starts in memory and does not try the exclusive mode again.
    settings_.presentation = Win32Presentation::Window;
    if (notice_) notice_(std::string("the 640 x 480 display mode could not be set (") + code + "): shown in a window");
}

void Win32Platform::setOverlaySource(std::function<uint64_t()> revision, std::function<win32::OverlayText()> text) {
    overlayRevision_ = std::move(revision);
    overlayText_ = std::move(text);
    // Stands for nothing shown yet, so the new source's text is fetched even if its number equals
    // the old source's.
    shownRevision_ = ~uint64_t{0};
}

void Win32Platform::refreshOverlay(bool always) {
    if (!overlayRevision_ || !overlayText_ || !output_.attached()) return;
    const uint64_t revision = overlayRevision_();
    if (!always && revision == shownRevision_) return;
    shownRevision_ = revision;
    output_.setOverlay(overlayText_());
}

void Win32Platform::present(const SoftScreen& screen) {
    if (!output_.attached()) return;
    constexpr int width = win32::WindowOutput::kPictureWidth;
    constexpr int height = win32::WindowOutput::kPictureHeight;
    // Kept from picture to picture to spare an allocation; as a static it is shared by all
    // platform objects, so pictures must not be presented from two threads at once.
    static std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const PALETTEENTRY* palette = screen.palette();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = screen.picture() + static_cast<size_t>(y) * SoftScreen::kPitch;
        for (int x = 0; x < width; ++x) {
            const PALETTEENTRY& colour = palette[row[x]];
            // Red 255, green 128 and blue 0 become 0x00FF8000; the top byte stays zero.
            pixels[static_cast<size_t>(y) * width + x] =
                (uint32_t{colour.peRed} << 16) | (uint32_t{colour.peGreen} << 8) | colour.peBlue;
        }
    }
    // The overlay's text is set without drawing; the picture draws both.
    if (overlayRevision_ && overlayText_) {
        const uint64_t revision = overlayRevision_();
        if (revision != shownRevision_) {
            shownRevision_ = revision;
            output_.setOverlayQuietly(overlayText_());
        }
    }
    output_.showPicture(pixels.data());
}

HRESULT Win32Platform::DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) {
    if (directSound != nullptr) *directSound = nullptr;
    if (device != nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
    if (mute_) return DSERR_NODRIVER;
    return createWin32DirectSound(directSound, &volume_);
}

HINSTANCE Win32Platform::instance() const { return static_cast<HINSTANCE>(win32::processInstance()); }

int Win32Platform::showCommand() const { return win32::startupShowCommand(); }

}  // namespace platform
