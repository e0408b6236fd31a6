/*
 * Passes window, message and paint calls on to the win32:: functions, converting handles and
 * records on the way. A class registered here gets the shared procedure callClassProcedure, with a
 * ClassBinding as its context; a message runs from there into deliver, which offers it to the
 * filter before the program's own procedure. PeekMessageA keeps the system's full record of the
 * message it took, and systemMessage finds it again for TranslateMessage and DispatchMessageA. The
 * object has to outlive the windows of its classes, since classes_ owns the bindings and they
 * point back to it.
 */
#include "platform/win32/win32_window_system.h"

namespace platform {

namespace {

win32::Handle toSystem(HWND window) { return window; }

// The way back from an untyped handle needs a cast; the value is unchanged, so null stays null.
HWND fromSystem(win32::Handle window) { return static_cast<HWND>(window); }

// Runs the class's procedure of ours for a message the system delivers.
intptr_t callClassProcedure(void* context, win32::Handle window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam) {
    // The context is the pointer RegisterClassExA gave the system for this class, valid as long as
    // the class's entry in classes_ lives.
    const auto& binding = *static_cast<const Win32WindowSystem::ClassBinding*>(context);
    return binding.owner->deliver(binding.procedure, fromSystem(window), message, wParam, lParam);
}

}  // namespace

Win32WindowSystem::~Win32WindowSystem() {
    // This body runs before the members are destroyed, so each binding still exists while its
    // class is being unregistered.
    for (const RegisteredClass& registered : classes_) {
        win32::unregisterClass(registered.name.c_str(), registered.instance);
    }
}

bool Win32WindowSystem::RegisterClassExA(const WNDCLASSEXA& windowClass) {
    if (windowClass.lpfnWndProc == nullptr || windowClass.lpszClassName == nullptr) {
        lastFailureReason_ = "the class has no name or no procedure";
        return false;
    }
    // Allocated on its own because the system keeps the raw pointer: the address survives the move
    // into classes_ and later growth of that vector. If registration fails, the binding is freed
    // on return.
    auto procedure = std::make_unique<ClassBinding>(ClassBinding{windowClass.lpfnWndProc, this});
    win32::WindowClass system{};
    system.style = windowClass.style;
    system.procedure = callClassProcedure;
    system.context = procedure.get();
    system.classExtraBytes = windowClass.cbClsExtra;
    system.windowExtraBytes = windowClass.cbWndExtra;
    system.instance = windowClass.hInstance;
    system.iconId = windowClass.hIcon;
    system.cursorId = windowClass.hCursor;
    system.brushId = windowClass.hbrBackground;
    system.smallIconId = windowClass.hIconSm;
    system.menuName = windowClass.lpszMenuName;
    system.className = windowClass.lpszClassName;
    if (!win32::registerClass(system)) {
        lastFailureReason_ = win32::lastErrorText();
        return false;
    }
    // Recorded only after success, so the destructor unregisters just what was registered here.
    // The name is copied into a string, so the caller's pointer need not last.
    classes_.push_back({windowClass.lpszClassName, windowClass.hInstance, std::move(procedure)});
    return true;
}

HWND Win32WindowSystem::CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                                        int x, int y, int width, int height, HWND parent, void* menu,
                                        HINSTANCE instance, void* param) {
    // The class's procedure gets WM_CREATE inside this call, so it and the filter see the handle
    // before the caller does.
    HWND window = fromSystem(win32::createWindow(exStyle, className, windowName, style, x, y, width, height,
                                                 toSystem(parent), menu, instance, param));
    if (window == nullptr) lastFailureReason_ = win32::lastErrorText();
    return window;
}

LRESULT Win32WindowSystem::deliver(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Zero is the answer when the filter takes a message without setting one. When the filter
    // declines, whatever it wrote here is dropped and the procedure's answer counts.
    LRESULT result = 0;
    if (filter_ && filter_(window, message, wParam, lParam, &result)) return result;
    return procedure(window, message, wParam, lParam);
}

bool Win32WindowSystem::WaitMessage() {
    // Without an idle wait the call returns at once and idle_ is not run. With a wait of 10, it
    // blocks for at most 10 ms and then runs idle_, whether or not a message came, so true does
    // not promise one.
    if (idleMilliseconds_ <= 0) return true;
    win32::waitForMessage(static_cast<uint32_t>(idleMilliseconds_));
    if (idle_) idle_();
    return true;
}

int Win32WindowSystem::GetSystemMetrics(int index) { return win32::systemMetric(index); }

bool Win32WindowSystem::ShowWindow(HWND window, int showCommand) {
    return win32::showWindow(toSystem(window), showCommand);
}

bool Win32WindowSystem::UpdateWindow(HWND window) { return win32::updateWindow(toSystem(window)); }

HWND Win32WindowSystem::SetFocus(HWND window) { return fromSystem(win32::setFocus(toSystem(window))); }

int Win32WindowSystem::ShowCursor(bool show) { return win32::showCursor(show); }

int Win32WindowSystem::MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    return win32::messageBox(toSystem(owner), text, caption, type);
}

bool Win32WindowSystem::PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax,
                                     UINT removeFlags) {
    win32::Message taken{};
    if (!win32::peekMessage(&taken, toSystem(window), filterMin, filterMax, removeFlags)) return false;
    // Kept for systemMessage, because the caller's MSG has no room for the time and pointer
    // position. A peek that finds nothing has already returned and leaves the previous record.
    lastTaken_ = taken;
    message->hwnd = fromSystem(taken.window);
    message->message = taken.message;
    message->wParam = taken.wParam;
    message->lParam = taken.lParam;
    return true;
}

win32::Message Win32WindowSystem::systemMessage(const MSG& message) const {
    // The message just taken keeps its time and pointer position; the key
    // translation reads both.
    if (lastTaken_.window == toSystem(message.hwnd) && lastTaken_.message == message.message &&
        lastTaken_.wParam == message.wParam && lastTaken_.lParam == message.lParam) {
        return lastTaken_;
    }
    // A message that differs in any of the four fields, such as one the caller built or altered,
    // goes out with zeros in the remaining fields.
    return win32::Message{toSystem(message.hwnd), message.message, message.wParam, message.lParam, 0, 0, 0};
}

bool Win32WindowSystem::TranslateMessage(const MSG* message) {
    return win32::translateMessage(systemMessage(*message));
}

LRESULT Win32WindowSystem::DispatchMessageA(const MSG* message) {
    return win32::dispatchMessage(systemMessage(*message));
}

bool Win32WindowSystem::PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return win32::postMessage(toSystem(window), message, wParam, lParam);
}

void Win32WindowSystem::PostQuitMessage(int exitCode) { win32::postQuitMessage(exitCode); }

LRESULT Win32WindowSystem::DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return win32::defaultWindowProcedure(toSystem(window), message, wParam, lParam);
}

bool Win32WindowSystem::DestroyWindow(HWND window) { return win32::destroyWindow(toSystem(window)); }

void Win32WindowSystem::BeginPaint(HWND window, PAINTSTRUCT* paint) {
    win32::beginPaint(toSystem(window));
    // A null record is accepted: the painting has begun either way.
    if (paint != nullptr) paint->hwnd = window;
}

void Win32WindowSystem::EndPaint(HWND window, const PAINTSTRUCT*) { win32::endPaint(toSystem(window)); }

}  // namespace platform
