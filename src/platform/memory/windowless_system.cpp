/*
 * Answers the window calls without any real window: state is limited to a handle counter, a cursor
 * count and the last message box text. Since no message is ever queued or delivered, a registered
 * window procedure is checked for null and then never called from here.
 */
#include "platform/memory/windowless_system.h"

#include <cstdint>

namespace platform {

bool WindowlessSystem::RegisterClassExA(const WNDCLASSEXA& windowClass) {
    return windowClass.lpszClassName != nullptr && windowClass.lpfnWndProc != nullptr;
}

HWND WindowlessSystem::CreateWindowExA(DWORD, const char*, const char*, DWORD, int, int, int, int, HWND, void*,
                                       HINSTANCE, void*) {
    // A distinct non-null handle per window; it is never dereferenced.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(++nextWindow_) << 4);
}

int WindowlessSystem::GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) return 640;
    if (index == SM_CYSCREEN) return 480;
    return 0;
}

bool WindowlessSystem::ShowWindow(HWND, int) { return false; }

bool WindowlessSystem::UpdateWindow(HWND window) { return window != nullptr; }

HWND WindowlessSystem::SetFocus(HWND) { return nullptr; }

// Returns the count after the change, as Windows does: it starts at 0, so a first hide gives -1
// and the matching show gives 0.
int WindowlessSystem::ShowCursor(bool show) { return cursorCount_ += show ? 1 : -1; }

int WindowlessSystem::MessageBoxA(HWND, const char* text, const char*, UINT) {
    // Null text is kept as an empty string, because assigning a null pointer to std::string is
    // undefined.
    lastMessageBoxText_ = text != nullptr ? text : "";
    return 1;  // OK
}

bool WindowlessSystem::PeekMessageA(MSG*, HWND, UINT, UINT, UINT) { return false; }

bool WindowlessSystem::TranslateMessage(const MSG*) { return false; }

LRESULT WindowlessSystem::DispatchMessageA(const MSG*) { return 0; }

bool WindowlessSystem::PostMessageA(HWND, UINT, WPARAM, LPARAM) { return false; }

void WindowlessSystem::PostQuitMessage(int) {}

LRESULT WindowlessSystem::DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

bool WindowlessSystem::DestroyWindow(HWND window) { return window != nullptr; }

void WindowlessSystem::BeginPaint(HWND window, PAINTSTRUCT* paint) { paint->hwnd = window; }

void WindowlessSystem::EndPaint(HWND, const PAINTSTRUCT*) {}

}  // namespace platform
