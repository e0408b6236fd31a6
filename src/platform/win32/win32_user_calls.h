// The Win32 window, message, cursor and timing calls the backend makes, in
// plain C++ types. Only win32_user_calls.cpp includes the system's headers:
// their macros (WM_CREATE, VK_ESCAPE, MB_OK, FAILED, ...) share their names with
// the platform layer's constants, so the two never meet in one file.
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

// Any system handle: window, instance, menu.
using Handle = void*;

// A window procedure of ours; `context` is what the window's class was registered with.
using WindowProcedure = intptr_t (*)(void* context, Handle window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

struct WindowClass {
    uint32_t style;
    WindowProcedure procedure;
    void* context;
    int classExtraBytes;
    int windowExtraBytes;
    Handle instance;
    int iconId;       // a stock icon (IDI_...), 0 for none
    int cursorId;     // a stock cursor (IDC_...), 0 for none
    int brushId;      // a stock object (..._BRUSH)
    int smallIconId;  // a stock icon, 0 for none
    const char* menuName;
    const char* className;
};

// A queued message with everything the system keeps of it, so that a message
// handed back for translation and dispatch is the one that was taken.
struct Message {
    Handle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t time;
    int32_t x;
    int32_t y;
};

Handle processInstance();
// The show command the process was started with, as WinMain would be given it.
int startupShowCommand();

bool registerClass(const WindowClass& windowClass);
// Our procedure stops serving the class; false while windows of the class exist.
bool unregisterClass(const char* className, Handle instance);
Handle createWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                    int width, int height, Handle parent, Handle menu, Handle instance, void* param);
int systemMetric(int index);
bool showWindow(Handle window, int showCommand);
bool updateWindow(Handle window);
Handle setFocus(Handle window);
int showCursor(bool show);
int messageBox(Handle owner, const char* text, const char* caption, uint32_t type);

bool peekMessage(Message* message, Handle window, uint32_t filterMin, uint32_t filterMax, uint32_t removeFlags);
bool translateMessage(const Message& message);
intptr_t dispatchMessage(const Message& message);
bool postMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void postQuitMessage(int exitCode);
intptr_t defaultWindowProcedure(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool destroyWindow(Handle window);
// Returns when a message arrives or `milliseconds` have passed.
void waitForMessage(uint32_t milliseconds);
// The system's paint record is kept from beginPaint to the endPaint of the same window.
void beginPaint(Handle window);
void endPaint(Handle window);

// The system's words for the calling thread's last error.
std::string lastErrorText();

bool performanceFrequency(int64_t* frequency);
bool performanceCounter(int64_t* count);
// Sleep with the system timer at 1 ms for as long as the program runs, so that
// a frame's sleep wakes within a millisecond and not a 15.6 ms tick later.
void sleepMilliseconds(uint32_t milliseconds);
void beginFineTimer();
void endFineTimer();

}  // namespace win32
