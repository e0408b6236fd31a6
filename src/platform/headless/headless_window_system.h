// An in-memory window system: registered classes, windows that exist only as
// records, a real thread message queue with the platform's quit-message rules,
// message boxes that are recorded and answered with OK instead of shown, and a
// cursor show count. A driver can queue key messages and install an idle hook
// that runs whenever PeekMessageA finds the queue empty, which is how a test or
// the headless runner steers the program's own message loop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/call_log.h"
#include "platform/fault_injector.h"
#include "platform/message_queue.h"
#include "platform/window_system.h"

namespace platform {

class HeadlessWindowSystem : public WindowSystem {
public:
    struct RegisteredClass {
        WNDCLASSEXA description;  // lpszClassName and lpszMenuName point into the strings below
        std::string name;
        std::string menuName;
    };

    struct WindowRecord {
        HWND handle;
        DWORD exStyle;
        std::string className;
        std::string title;
        DWORD style;
        int x, y, width, height;
        HWND parent;
        void* menu;
        HINSTANCE instance;
        void* param;
        WNDPROC procedure;
        bool alive;
        bool visible;
        bool needsPaint;
        int lastShowCommand;
    };

    struct MessageBoxRecord {
        HWND owner;
        std::string text;
        std::string caption;
        UINT type;
    };

    HeadlessWindowSystem(FaultInjector& faults, CallLog& calls);
    std::string lastFailureReason() const override { return lastFailureReason_; }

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
    bool SetWindowTextA(HWND window, const char* text) override;

    // --- Driving and inspecting -------------------------------------------

    // Queues WM_KEYDOWN or WM_KEYUP for virtual key `key` to the newest living
    // window, with the lParam the platform gives a single key stroke. False
    // when no window is alive.
    bool postKey(UINT message, WPARAM key);

    // Runs each time PeekMessageA finds nothing waiting, before it answers;
    // whatever the hook posts is taken by that same call.
    void setIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }

    // While a message box is open, its modal loop dispatches the messages that
    // are waiting, as the platform's does (on by default). WM_QUIT stays queued.
    void setMessageBoxDispatches(bool dispatches) { messageBoxDispatches_ = dispatches; }

    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    const RegisteredClass* findClass(const std::string& name) const;
    const WindowRecord* findWindow(HWND window) const;
    HWND newestWindow() const;  // the last window created, alive or not; null if none
    bool isWindow(HWND window) const;
    HWND focus() const { return focus_; }
    int cursorShowCount() const { return cursorCount_; }
    const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
    size_t pendingMessages() const { return queue_.size() + (quitPending_ ? 1 : 0); }

private:
    WindowRecord* lookUp(HWND window);
    LRESULT send(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam);
    bool take(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove, bool withQuit);

    FaultInjector& faults_;
    std::string lastFailureReason_;
    CallLog& calls_;
    std::map<std::string, RegisteredClass> classes_;
    std::deque<WindowRecord> windows_;  // a deque: records stay put while procedures create windows
    MessageQueue queue_;
    bool quitPending_ = false;
    int quitCode_ = 0;
    HWND focus_ = nullptr;
    int cursorCount_ = 0;
    int screenWidth_ = 640;
    int screenHeight_ = 480;
    std::vector<MessageBoxRecord> messageBoxes_;
    std::function<void()> idleHook_;
    bool messageBoxDispatches_ = true;
};

}  // namespace platform
