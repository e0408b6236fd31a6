#include "app/app_platform.h"
#include "app/key_table.h"
#include "app/state_keys.h"
#include "app/win_main.h"
#include "board/bus_handlers.h"
#include "machine/machine.h"

using namespace platform;

namespace {

// The emulator's own keys. Only while a Machine exists: before that (the
// start-up failure box may still dispatch queued keys) they change nothing.
void handleMachineKey(Machine& machine, UINT message, WPARAM key) {
    if (boardMemory != nullptr && applyInputKey(boardMemory, message, key)) return;
    if (key == kResetKey && message == WM_KEYDOWN) machine.resetCpu();  // every repeat resets again
    if (key == kTurboKey) {
        if (message == WM_KEYDOWN) machine.turboOn();
        else machine.turboOff();
    }
}

}  // namespace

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
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
            windows.PostMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        }
        if (theMachine != nullptr && !handleStateKey(*theMachine, window, message, wParam, lParam))
            handleMachineKey(*theMachine, message, wParam);
        return windows.DefWindowProcA(window, message, wParam, lParam);
    default:
        return windows.DefWindowProcA(window, message, wParam, lParam);
    }
}
