#include "app/app_platform.h"
#include "app/program_session.h"
#include "app/win_main.h"
#include "machine/machine.h"
#include "platform/gamepad_messages.h"

using namespace platform;

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (appPlatform == nullptr) return 0;
    WindowSystem& windows = appPlatform->windowSystem();
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_PAINT: {
        // Nothing to draw: the class's black brush is the background.
        PAINTSTRUCT paint{};
        windows.BeginPaint(window, &paint);
        windows.EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        windows.PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // The keys are the session's; before there is a Machine (the start-up
        // failure box may still dispatch queued keys) only the quit key acts.
        if (appSession != nullptr && appSession->handleKey(window, message, wParam, lParam)) return 0;
        return windows.DefWindowProcA(window, message, wParam, lParam);
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // F10 alone comes as a system key (it would open a window's menu bar);
        // here it is one of the session's keys like any other.
        if (wParam == VK_F10 && appSession != nullptr) {
            appSession->handleKey(window, message == WM_SYSKEYDOWN ? WM_KEYDOWN : WM_KEYUP, wParam, lParam);
            return 0;
        }
        return windows.DefWindowProcA(window, message, wParam, lParam);
    case WM_GAMEPAD_BUTTONDOWN:
    case WM_GAMEPAD_BUTTONUP:
    case WM_GAMEPAD_AXIS:
    case WM_GAMEPAD_REMOVED:
    case WM_GAMEPAD_ADDED:
        if (appSession != nullptr) appSession->handleGamepad(window, message, wParam, lParam);
        return 0;
    default:
        return windows.DefWindowProcA(window, message, wParam, lParam);
    }
}
