// The Windows program's host: the real window system, performance counter,
// DirectDraw and DirectSound.
#pragma once

#include "platform/platform.h"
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

class Win32Platform : public Platform {
public:
    // mute: no sound device is opened (DirectSoundCreate fails), so the run is silent.
    explicit Win32Platform(bool mute = false) : mute_(mute) {}

    WindowSystem& windowSystem() override { return windows_; }
    PerformanceCounter& performanceCounter() override { return counter_; }
    // Only the default devices are offered, and no aggregation.
    HRESULT DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) override;
    HRESULT DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) override;

    // This process's instance handle.
    HINSTANCE instance() const;
    // The show command the process was started with.
    int showCommand() const;

private:
    Win32WindowSystem windows_;
    Win32PerformanceCounter counter_;
    bool mute_;
};

}  // namespace platform
