// The window and message services of the platform: window class and window,
// the thread's message queue, key messages, the message box, the mouse cursor
// and the screen size.
#pragma once

#include <string>

#include "platform/win32_constants.h"
#include "platform/win32_types.h"

namespace platform {

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    int hIcon;          // stock icon id (IDI_APPLICATION)
    int hCursor;        // stock cursor id (IDC_ARROW)
    int hbrBackground;  // stock brush id (BLACK_BRUSH)
    const char* lpszMenuName;
    const char* lpszClassName;
    int hIconSm;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct PAINTSTRUCT {
    HWND hwnd;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    virtual bool RegisterClassExA(const WNDCLASSEXA& windowClass) = 0;
    // Creates the window and sends it WM_CREATE through its class's procedure.
    virtual HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                                 int x, int y, int width, int height, HWND parent, void* menu,
                                 HINSTANCE instance, void* param) = 0;
    virtual int GetSystemMetrics(int index) = 0;
    virtual bool ShowWindow(HWND window, int showCommand) = 0;
    virtual bool UpdateWindow(HWND window) = 0;
    virtual HWND SetFocus(HWND window) = 0;
    virtual int ShowCursor(bool show) = 0;
    // Modal: returns when the user has dismissed the box.
    virtual int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) = 0;

    // Takes the next message without waiting; false when none is waiting.
    virtual bool PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) = 0;
    virtual bool TranslateMessage(const MSG* message) = 0;
    // Calls the procedure of the message's window.
    virtual LRESULT DispatchMessageA(const MSG* message) = 0;
    virtual bool PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void PostQuitMessage(int exitCode) = 0;
    // Default handling; for WM_CLOSE it destroys the window.
    virtual LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Sends WM_DESTROY to the window's procedure; no effect on a window that no longer exists.
    virtual bool DestroyWindow(HWND window) = 0;
    virtual void BeginPaint(HWND window, PAINTSTRUCT* paint) = 0;
    virtual void EndPaint(HWND window, const PAINTSTRUCT* paint) = 0;
    // Blocks until a message may be waiting, so a paused program does not spin.
    // A backend that cannot block may return at once.
    virtual bool WaitMessage() { return true; }
    // The window's title; false where the window is gone or has none to show.
    virtual bool SetWindowTextA(HWND, const char*) { return false; }

    // Why the last RegisterClassExA or CreateWindowExA failed, in words; empty
    // when the window system cannot say.
    virtual std::string lastFailureReason() const { return {}; }
};

}  // namespace platform
