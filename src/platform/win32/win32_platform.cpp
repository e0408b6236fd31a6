#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_direct_draw.h"
#include "platform/win32/win32_direct_sound.h"
#include "platform/win32/win32_user_calls.h"

namespace platform {

Win32PerformanceCounter::Win32PerformanceCounter() { win32::beginFineTimer(); }

Win32PerformanceCounter::~Win32PerformanceCounter() { win32::endFineTimer(); }

void Win32PerformanceCounter::Sleep(DWORD milliseconds) { win32::sleepMilliseconds(milliseconds); }

bool Win32PerformanceCounter::QueryPerformanceFrequency(int64_t* frequency) {
    return win32::performanceFrequency(frequency);
}

bool Win32PerformanceCounter::QueryPerformanceCounter(int64_t* count) { return win32::performanceCounter(count); }

HRESULT Win32Platform::DirectDrawCreate(const void* driver, IDirectDraw** directDraw, void* outer) {
    if (directDraw != nullptr) *directDraw = nullptr;
    if (driver != nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
    return createWin32DirectDraw(directDraw);
}

HRESULT Win32Platform::DirectSoundCreate(const void* device, IDirectSound** directSound, void* outer) {
    if (directSound != nullptr) *directSound = nullptr;
    if (device != nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
    if (mute_) return DSERR_NODRIVER;
    return createWin32DirectSound(directSound);
}

HINSTANCE Win32Platform::instance() const { return static_cast<HINSTANCE>(win32::processInstance()); }

int Win32Platform::showCommand() const { return win32::startupShowCommand(); }

}  // namespace platform
