// The window and message services on the real Win32 calls. Window and
// instance handles pass through unchanged; class, message and paint records
// are converted to and from the system's own here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32_user_calls.h"
#include "platform/window_system.h"

namespace platform {

class Win32WindowSystem : public WindowSystem {
public:
    Win32WindowSystem() = default;
    // Unregisters the classes registered here: their procedures go with this object.
    ~Win32WindowSystem() override;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    bool RegisterClassExA(const WNDCLASSEXA& windowClass) override;
    HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                         int width, int height, HWND parent, void* menu, HINSTANCE instance, void* param) override;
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
    std::string lastFailureReason() const override { return lastFailureReason_; }

    // Sees every message the system delivers to a window of ours before the
    // class's procedure does; true: it took the message, *result is its answer.
    using MessageFilter = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
    void setMessageFilter(MessageFilter filter) { filter_ = std::move(filter); }
    // Hands a delivered message to the filter, then to the class's procedure.
    LRESULT deliver(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Waits for a message, at most `milliseconds`; then `idle` is run.
    bool WaitMessage() override;
    void setIdleWait(int milliseconds, std::function<void()> idle) {
        idleMilliseconds_ = milliseconds;
        idle_ = std::move(idle);
    }

private:
    // The system's record of a message handed out, or one made up from ours.
    win32::Message systemMessage(const MSG& message) const;

public:
    // What the system hands back with every message of a class of ours.
    struct ClassBinding {
        WNDPROC procedure;
        Win32WindowSystem* owner;
    };

private:
    struct RegisteredClass {
        std::string name;
        HINSTANCE instance;
        // At an address that stays put: the system hands it back with every message.
        std::unique_ptr<ClassBinding> procedure;
    };
    MessageFilter filter_;
    int idleMilliseconds_ = 0;
    std::function<void()> idle_;
    std::vector<RegisteredClass> classes_;
    win32::Message lastTaken_{};
    std::string lastFailureReason_;
};

}  // namespace platform
