// The Windows program's host: the real window system, performance counter,
// DirectDraw and DirectSound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/soft/soft_direct_draw.h"
#include "platform/win32/win32_direct_sound.h"
#include "platform/win32/win32_window_output.h"
#include "platform/win32/win32_window_system.h"

namespace platform {

class Win32PerformanceCounter : public PerformanceCounter {
public:
    Win32PerformanceCounter();
    ~Win32PerformanceCounter() override;
    Win32PerformanceCounter(const Win32PerformanceCounter&) = delete;
    Win32PerformanceCounter& operator=(const Win32PerformanceCounter&) = delete;

    bool QueryPerformanceFrequency(int64_t* frequency) override;
    bool QueryPerformanceCounter(int64_t* count) override;
    void Sleep(DWORD milliseconds) override;
};

// How the picture reaches the player.
enum class Win32Presentation {
    // In an ordinary window of the desktop, stretched to it by DirectDraw.
    Window,
    // The same window borderless over the whole monitor, at the desktop's resolution.
    FullScreen,
    // The exclusive 640 x 480 x 8 mode, the picture at 1x in its top-left
    // corner; where the mode cannot be set, the picture goes to a window.
    Exclusive,
};

struct Win32Settings {
    Win32Presentation presentation = Win32Presentation::Exclusive;
    int scale = 0;  // the whole factor a window is sized for; 0: the largest that fits
    bool mute = false;  // no sound device is opened (DirectSoundCreate fails)
};

class Win32Platform : public Platform {
public:
    // mute: no sound device is opened (DirectSoundCreate fails), so the run is silent.
    explicit Win32Platform(bool mute = false) : Win32Platform(Win32Settings{.mute = mute}) {}
    explicit Win32Platform(const Win32Settings& settings);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    WindowSystem& windowSystem() override { return windows_; }
    PerformanceCounter& performanceCounter() override { return counter_; }
    // Only the default devices are offered, and no aggregation.
    HRESULT DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) override;
    HRESULT DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) override;

    // This process's instance handle.
    HINSTANCE instance() const;
    // The show command the process was started with.
    int showCommand() const;

    // What goes over the picture in a window or on the desktop's full
    // screen, asked at every picture; `revision` changes whenever `text`
    // would (it is watched while no frames come). Null: nothing.
    void setOverlaySource(std::function<uint64_t()> revision, std::function<win32::OverlayText()> text);
    // The player's volume, 0 to 100 %, on every sound buffer now and later.
    void setSoundVolume(int percent) { volume_.setPercent(percent); }
    // Told what the backend did on its own (the mode could not be set).
    void setNoticeSink(std::function<void(const std::string&)> sink) { notice_ = std::move(sink); }

    // Used by the DirectDraw objects it makes.
    void attachOutput(HWND window, bool fullScreen);
    void detachOutput() { output_.detach(); }
    void displayModeRefused(HRESULT result);
    SoftScreen& screen() { return screen_; }

private:
    void present(const SoftScreen& screen);
    void refreshOverlay(bool always);

    Win32PlayerVolume volume_;  // first made, last gone: the sound buffers follow it
    Win32WindowSystem windows_;
    Win32PerformanceCounter counter_;
    Win32Settings settings_;
    bool mute_;
    SoftScreen screen_;
    win32::WindowOutput output_;
    std::function<uint64_t()> overlayRevision_;
    std::function<win32::OverlayText()> overlayText_;
    uint64_t shownRevision_ = ~uint64_t{0};
    std::function<void(const std::string&)> notice_;
};

}  // namespace platform
