// The window services for a frontend that owns the real window itself: window
// classes and windows exist as handles only, the message queue is always empty
// and a message box is answered at once with OK (its text is kept, so the
// frontend can pass it on to its own log).
#pragma once

#include <string>

#include "platform/window_system.h"

namespace platform {

class WindowlessSystem : public WindowSystem {
public:
    bool RegisterClassExA(const WNDCLASSEXA& windowClass) override;
    HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                         int width, int height, HWND parent, void* menu, HINSTANCE instance,
                         void* param) override;
    int GetSystemMetrics(int index) override;
    bool ShowWindow(HWND window, int showCommand) override;
    bool UpdateWindow(HWND window) override;
    HWND SetFocus(HWND window) override;
    int ShowCursor(bool show) override;
    int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) override;
    bool PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) override;
    bool TranslateMessage(const MSG* message) override;
    LRESULT DispatchMessageA(const MSG* message) override;
    bool PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostQuitMessage(int exitCode) override;
    LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool DestroyWindow(HWND window) override;
    void BeginPaint(HWND window, PAINTSTRUCT* paint) override;
    void EndPaint(HWND window, const PAINTSTRUCT* paint) override;

    const std::string& lastMessageBoxText() const { return lastMessageBoxText_; }

private:
    int nextWindow_ = 0;
    int cursorCount_ = 0;
    std::string lastMessageBoxText_;
};

}  // namespace platform
