/*
 * Wraps the system's window, message, paint and timer calls in plain C++ types. The work beyond
 * forwarding is routing: classes registered here share classProcedure, which looks up the caller's
 * procedure and context by window handle. A window enters that table with its first message, using
 * the class binding createWindow has set aside, and leaves it after WM_NCDESTROY. The tables and
 * the set-aside pointer are statics without a lock, so windows have to be created and served on
 * one thread.
 */
#include "platform/win32/win32_user_calls.h"

#include "platform/win32/win32_error_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <unordered_map>

namespace win32 {

namespace {

// Which procedure of ours, with which context, serves a class or a window.
struct Binding {
    WindowProcedure procedure;
    void* context;
};

// Class names are compared without regard to case, as the system does.
std::string classKey(const char* name) {
    // A null name gets the empty key, since a std::string cannot be built from null.
    std::string key = name != nullptr ? name : "";
    // The unsigned char matters: std::tolower is undefined for the negative values that letters
    // above 127 have where char is signed.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

// createWindow keeps a pointer to an entry while the system creates the window. A std::map leaves
// its nodes in place when others are added, so a class registered from inside a creation message
// does not move that entry.
std::map<std::string, Binding>& classBindings() {
    static std::map<std::string, Binding> bindings;
    return bindings;
}

std::unordered_map<HWND, Binding>& windowBindings() {
    static std::unordered_map<HWND, Binding> bindings;
    return bindings;
}

std::unordered_map<HWND, PAINTSTRUCT>& paintRecords() {
    static std::unordered_map<HWND, PAINTSTRUCT> records;
    return records;
}

// The class of the window being created: its first messages (WM_NCCREATE,
// WM_CREATE, ...) arrive inside CreateWindowExA, before its handle is known.
const Binding* windowBeingCreated = nullptr;

// Every class of ours has this system procedure; it hands each message to the
// procedure of ours that the window's class was registered with.
LRESULT CALLBACK classProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& bindings = windowBindings();
    auto found = bindings.find(window);
    if (found == bindings.end()) {
        // Neither a known window nor a creation under way: there is no procedure to choose, so the
        // message gets the system's default handling.
        if (windowBeingCreated == nullptr) return DefWindowProcA(window, message, wParam, lParam);
        found = bindings.emplace(window, *windowBeingCreated).first;
    }
    // A copy, because the procedure may create or destroy windows, and the table changes under the
    // iterator when it does.
    const Binding binding = found->second;
    const LRESULT result = binding.procedure(binding.context, window, message, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets. The entries go only after the procedure has
    // seen it, and they have to go, since the system may give the same handle to a later window,
    // which would then be served by the wrong class.
    if (message == WM_NCDESTROY) {
        bindings.erase(window);
        paintRecords().erase(window);
    }
    return result;
}

MSG toSystem(const Message& message) {
    MSG system{};
    system.hwnd = static_cast<HWND>(message.window);
    system.message = message.message;
    system.wParam = message.wParam;
    system.lParam = message.lParam;
    system.time = message.time;
    system.pt.x = message.x;
    system.pt.y = message.y;
    return system;
}

}  // namespace

Handle processInstance() { return GetModuleHandleA(nullptr); }

int startupShowCommand() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    // wShowWindow means something only when the flag is set.
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

bool registerClass(const WindowClass& windowClass) {
    WNDCLASSEXA system{};
    system.cbSize = sizeof system;
    system.style = windowClass.style;
    system.lpfnWndProc = classProcedure;
    system.cbClsExtra = windowClass.classExtraBytes;
    system.cbWndExtra = windowClass.windowExtraBytes;
    system.hInstance = static_cast<HINSTANCE>(windowClass.instance);
    // A null instance selects the system's own stock icons, and MAKEINTRESOURCEA passes the number
    // in place of a name. The cursor and the small icon work the same way.
    system.hIcon = windowClass.iconId != 0 ? LoadIconA(nullptr, MAKEINTRESOURCEA(windowClass.iconId)) : nullptr;
    system.hCursor =
        windowClass.cursorId != 0 ? LoadCursorA(nullptr, MAKEINTRESOURCEA(windowClass.cursorId)) : nullptr;
    system.hbrBackground = static_cast<HBRUSH>(GetStockObject(windowClass.brushId));
    system.lpszMenuName = windowClass.menuName;
    system.lpszClassName = windowClass.className;
    system.hIconSm =
        windowClass.smallIconId != 0 ? LoadIconA(nullptr, MAKEINTRESOURCEA(windowClass.smallIconId)) : nullptr;
    if (RegisterClassExA(&system) == 0) return false;
    // Recorded only once the system has accepted the class, so a refused duplicate leaves the
    // earlier binding as it was.
    classBindings()[classKey(windowClass.className)] = Binding{windowClass.procedure, windowClass.context};
    return true;
}

bool unregisterClass(const char* className, Handle instance) {
    // The system refuses while windows of the class exist, and the binding then stays, so more
    // windows can still be created.
    if (!UnregisterClassA(className, static_cast<HINSTANCE>(instance))) return false;
    classBindings().erase(classKey(className));
    return true;
}

Handle createWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                    int width, int height, Handle parent, Handle menu, Handle instance, void* param) {
    const auto& classes = classBindings();
    const auto ours = classes.find(classKey(className));
    // A window created from inside another's creation keeps the outer one's class for later.
    const Binding* outer = windowBeingCreated;
    // Null for a class not registered here, such as a system control: its messages go to its own
    // procedure, and none of our bindings may be given to it.
    windowBeingCreated = ours != classes.end() ? &ours->second : nullptr;
    HWND window = CreateWindowExA(exStyle, className, title, style, x, y, width, height, static_cast<HWND>(parent),
                                  static_cast<HMENU>(menu), static_cast<HINSTANCE>(instance), param);
    // Put back whether or not the creation worked; a pointer left set would bind the next unknown
    // window to this class.
    windowBeingCreated = outer;
    return window;
}

int systemMetric(int index) { return GetSystemMetrics(index); }

// The result tells whether the window was visible before, not whether the call succeeded.
bool showWindow(Handle window, int showCommand) { return ShowWindow(static_cast<HWND>(window), showCommand); }

bool updateWindow(Handle window) { return UpdateWindow(static_cast<HWND>(window)); }

Handle setFocus(Handle window) { return SetFocus(static_cast<HWND>(window)); }

// The system keeps a count and shows the cursor while it is 0 or more. From 0, one hide gives -1,
// and two hides need two shows to bring the cursor back.
int showCursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

int messageBox(Handle owner, const char* text, const char* caption, uint32_t type) {
    return MessageBoxA(static_cast<HWND>(owner), text, caption, type);
}

bool peekMessage(Message* message, Handle window, uint32_t filterMin, uint32_t filterMax, uint32_t removeFlags) {
    MSG system{};
    // With no message waiting, *message is left untouched. WM_QUIT counts as a message here and
    // also returns true, so the caller has to look for it.
    if (!PeekMessageA(&system, static_cast<HWND>(window), filterMin, filterMax, removeFlags)) return false;
    message->window = system.hwnd;
    message->message = system.message;
    message->wParam = system.wParam;
    message->lParam = system.lParam;
    message->time = system.time;
    message->x = system.pt.x;
    message->y = system.pt.y;
    return true;
}

bool translateMessage(const Message& message) {
    const MSG system = toSystem(message);
    return TranslateMessage(&system);
}

intptr_t dispatchMessage(const Message& message) {
    const MSG system = toSystem(message);
    return DispatchMessageA(&system);
}

bool postMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return PostMessageA(static_cast<HWND>(window), message, wParam, lParam);
}

void postQuitMessage(int exitCode) { PostQuitMessage(exitCode); }

intptr_t defaultWindowProcedure(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefWindowProcA(static_cast<HWND>(window), message, wParam, lParam);
}

bool destroyWindow(Handle window) { return DestroyWindow(static_cast<HWND>(window)); }

void waitForMessage(uint32_t milliseconds) {
    // No handles are given, so only input to this thread or the timeout ends the wait. Messages
    // that an earlier peek saw and left in the queue do not wake it, so the queue should be
    // emptied first.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
}

void beginPaint(Handle window) {
    HWND system = static_cast<HWND>(window);
    // The record has to outlive this call, because EndPaint needs the same one; a second
    // beginPaint for the window overwrites it.
    BeginPaint(system, &paintRecords()[system]);
}

void endPaint(Handle window) {
    HWND system = static_cast<HWND>(window);
    auto& records = paintRecords();
    const auto record = records.find(system);
    if (record == records.end()) return;  // no BeginPaint to end
    EndPaint(system, &record->second);
    records.erase(record);
}

std::string lastErrorText() {
    // Read before anything else, since other system calls may replace the code.
    const DWORD code = GetLastError();
    if (code == 0) return {};
    return errorText(code);
}

bool performanceFrequency(int64_t* frequency) {
    LARGE_INTEGER value{};
    // value starts at zero, so a failed query stores a defined number; check the result before
    // dividing by it.
    const bool ok = QueryPerformanceFrequency(&value);
    *frequency = value.QuadPart;
    return ok;
}

bool performanceCounter(int64_t* count) {
    LARGE_INTEGER value{};
    const bool ok = QueryPerformanceCounter(&value);
    *count = value.QuadPart;
    return ok;
}

void sleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

// The system expects each timeBeginPeriod to be matched by a timeEndPeriod with the same value, so
// the two 1s have to change together.
void beginFineTimer() { timeBeginPeriod(1); }

void endFineTimer() { timeEndPeriod(1); }

}  // namespace win32
