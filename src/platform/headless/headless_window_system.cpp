/*
 * Plays the part of a window system with records and direct calls to window procedures. Creation,
 * painting and destruction call the procedure at once, while posted messages wait in the queue
 * until the program's loop peeks and dispatches them. Destroyed windows keep their record and are
 * only marked dead, so handles, which encode a position in windows_, are not reused. Operations
 * that act on a window go through lookUp, which rejects dead ones, while findWindow still shows
 * them to an inspecting test. The quit request is a flag beside the queue.
 */
#include "platform/headless/headless_window_system.h"

#include <cstdio>

namespace platform {

namespace {

// Handles are small non-zero numbers dressed as pointers; they are never dereferenced.
HWND handleFor(size_t index) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(index + 1) << 4); }

// Undoes handleFor: index 0 becomes handle 0x10, and 0x10 >> 4 minus 1 is 0 again. A null handle
// would wrap to the largest size_t, so callers check for null first and then compare with the
// record count.
size_t indexOf(HWND window) { return (reinterpret_cast<uintptr_t>(window) >> 4) - 1; }

std::string hex(uintptr_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%04llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

HeadlessWindowSystem::HeadlessWindowSystem(FaultInjector& faults, CallLog& calls) : faults_(faults), calls_(calls) {}

bool HeadlessWindowSystem::RegisterClassExA(const WNDCLASSEXA& windowClass) {
    std::string name = windowClass.lpszClassName ? windowClass.lpszClassName : "";
    calls_.record("RegisterClassExA " + name);
    if (faults_.take("RegisterClassExA")) {
        lastFailureReason_ = "failure injected by the test";
        return false;
    }
    // Rejecting a null procedure here is what lets send call a window's procedure without checking
    // it.
    if (name.empty() || windowClass.lpfnWndProc == nullptr || classes_.count(name) != 0) {
        lastFailureReason_ = "the class is already registered or incomplete";
        return false;
    }
    RegisteredClass& entry = classes_[name];
    entry.description = windowClass;
    entry.name = name;
    entry.menuName = windowClass.lpszMenuName ? windowClass.lpszMenuName : "";
    // The copied description still points at the caller's strings, which may not outlive the call.
    // It is pointed at the entry's own copies instead; these stay put because a std::map does not
    // move its elements when others are added.
    entry.description.lpszClassName = entry.name.c_str();
    entry.description.lpszMenuName = windowClass.lpszMenuName ? entry.menuName.c_str() : nullptr;
    return true;
}

HWND HeadlessWindowSystem::CreateWindowExA(DWORD exStyle, const char* className, const char* windowName,
                                           DWORD style, int x, int y, int width, int height, HWND parent,
                                           void* menu, HINSTANCE instance, void* param) {
    std::string title = windowName ? windowName : "";
    calls_.record("CreateWindowExA " + title);
    if (faults_.take("CreateWindowExA")) {
        lastFailureReason_ = "failure injected by the test";
        return nullptr;
    }
    auto found = classes_.find(className ? className : "");
    if (found == classes_.end()) {
        lastFailureReason_ = "no such window class";
        return nullptr;
    }

    // The handle is computed from the size before the push, so it matches the position the new
    // record is about to take.
    HWND handle = handleFor(windows_.size());
    // The record is stored before WM_CREATE is sent, so the procedure can already use its handle
    // in calls back into this class.
    windows_.push_back(WindowRecord{handle, exStyle, found->first, title, style, x, y, width, height, parent, menu,
                                    instance, param, found->second.description.lpfnWndProc, true,
                                    (style & WS_VISIBLE) != 0, (style & WS_VISIBLE) != 0, 0});
    // A window whose WM_CREATE answers -1 is not created.
    if (send(windows_.back(), WM_CREATE, 0, 0) == -1) {
        // The refused window still receives WM_DESTROY, and its record stays behind as dead.
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

int HeadlessWindowSystem::GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) return screenWidth_;
    if (index == SM_CYSCREEN) return screenHeight_;
    return 0;
}

bool HeadlessWindowSystem::ShowWindow(HWND window, int showCommand) {
    calls_.record("ShowWindow " + std::to_string(showCommand));
    WindowRecord* record = lookUp(window);
    if (record == nullptr) return false;
    bool wasVisible = record->visible;
    record->lastShowCommand = showCommand;
    record->visible = showCommand != 0;  // 0 hides
    // Only the change from hidden to visible asks for a repaint; showing a visible window again
    // does not.
    if (record->visible && !wasVisible) record->needsPaint = true;
    return wasVisible;
}

bool HeadlessWindowSystem::SetWindowTextA(HWND window, const char* text) {
    calls_.record(std::string("SetWindowTextA ") + (text ? text : ""));
    WindowRecord* record = lookUp(window);
    if (record == nullptr || !record->alive) return false;
    record->title = text ? text : "";
    return true;
}

bool HeadlessWindowSystem::UpdateWindow(HWND window) {
    calls_.record("UpdateWindow");
    WindowRecord* record = lookUp(window);
    if (record == nullptr) return false;
    // The paint request is cleared by BeginPaint, not here, so a procedure that answers WM_PAINT
    // without calling it is sent the message again at the next UpdateWindow.
    if (record->visible && record->needsPaint) send(*record, WM_PAINT, 0, 0);
    return true;
}

HWND HeadlessWindowSystem::SetFocus(HWND window) {
    calls_.record("SetFocus");
    HWND previous = focus_;
    // Null is accepted and clears the focus, while an unknown or destroyed window leaves it as it
    // was. Both can return null, so the result alone does not tell them apart.
    if (window != nullptr && lookUp(window) == nullptr) return nullptr;
    focus_ = window;
    return previous;
}

int HeadlessWindowSystem::ShowCursor(bool show) {
    calls_.record(show ? "ShowCursor true" : "ShowCursor false");
    // A running count, not a switch: from 0, two hides give -2, and two shows are needed to get
    // back to 0.
    cursorCount_ += show ? 1 : -1;
    return cursorCount_;
}

int HeadlessWindowSystem::MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    // Recorded before the waiting messages run, so a box opened by one of their handlers is listed
    // after this one.
    messageBoxes_.push_back({owner, text ? text : "", caption ? caption : "", type});
    calls_.record("MessageBoxA " + messageBoxes_.back().caption + ": " + messageBoxes_.back().text);
    // The box's own modal loop: it runs whatever is waiting, then the user presses OK.
    if (messageBoxDispatches_) {
        MSG message;
        while (take(&message, nullptr, 0, 0, true, false)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return IDOK;
}

bool HeadlessWindowSystem::PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax,
                                        UINT removeFlags) {
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (take(message, window, filterMin, filterMax, remove, true)) return true;
    if (!idleHook_) return false;
    // Take the hook out while it runs so that a hook which peeks does not recurse.
    std::function<void()> hook = std::move(idleHook_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; the test
    // after the call relies on that.
    idleHook_ = nullptr;
    hook();
    // A hook that installed a successor while running keeps it; otherwise the old one goes back. A
    // hook that clears itself with an empty function is therefore put back.
    if (!idleHook_) idleHook_ = std::move(hook);
    return take(message, window, filterMin, filterMax, remove, true);
}

bool HeadlessWindowSystem::take(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove,
                                bool withQuit) {
    if (queue_.take(message, window, filterMin, filterMax, remove)) return true;
    // The quit message comes only once nothing else that was posted is waiting.
    if (withQuit && quitPending_ && inMessageFilter(WM_QUIT, filterMin, filterMax)) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0};
        // A peek that does not remove leaves the quit request pending, so the next one finds it
        // again.
        if (remove) quitPending_ = false;
        return true;
    }
    return false;
}

bool HeadlessWindowSystem::TranslateMessage(const MSG* message) {
    // Character-producing keys post their WM_CHAR, as the platform's keyboard layout would.
    if (message->message != WM_KEYDOWN) return false;
    WPARAM key = message->wParam;
    WPARAM character = 0;
    // Digits pass through unchanged and letters become lower case, 'A' (65) giving 'a' (97); the
    // shift state is not considered. Other keys except Escape produce no character.
    if (key >= '0' && key <= '9') character = key;
    else if (key >= 'A' && key <= 'Z') character = key - 'A' + 'a';
    else if (key == VK_ESCAPE) character = VK_ESCAPE;
    if (character == 0) return false;
    return queue_.push(MSG{message->hwnd, WM_CHAR, character, message->lParam});
}

LRESULT HeadlessWindowSystem::DispatchMessageA(const MSG* message) {
    calls_.record("DispatchMessageA " + hex(message->message) + " " + hex(message->wParam));
    WindowRecord* record = lookUp(message->hwnd);
    // Messages for no window, or for one destroyed since they were taken, end here without
    // reaching a procedure.
    if (record == nullptr) return 0;
    return send(*record, message->message, message->wParam, message->lParam);
}

bool HeadlessWindowSystem::PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    calls_.record("PostMessageA " + hex(message) + " " + hex(wParam));
    // A null window is allowed and queues a message tied to no window, which a loop can peek but
    // DispatchMessageA ignores.
    if (window != nullptr && lookUp(window) == nullptr) return false;
    return queue_.push(MSG{window, message, wParam, lParam});
}

void HeadlessWindowSystem::PostQuitMessage(int exitCode) {
    calls_.record("PostQuitMessage " + std::to_string(exitCode));
    // Calling this again before the quit message is taken replaces the exit code and still yields
    // a single WM_QUIT.
    quitPending_ = true;
    quitCode_ = exitCode;
}

LRESULT HeadlessWindowSystem::DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    calls_.record("DefWindowProcA " + hex(message) + " " + hex(wParam));
    // Closing is the one default action: a procedure that passes WM_CLOSE on loses its window
    // before this call returns.
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

bool HeadlessWindowSystem::DestroyWindow(HWND window) {
    calls_.record("DestroyWindow");
    WindowRecord* record = lookUp(window);
    if (record == nullptr) return false;
    // WM_DESTROY reaches the window while it still exists; afterwards it and
    // its waiting messages are gone.
    send(*record, WM_DESTROY, 0, 0);
    // From here lookUp no longer finds the window, so later posts and dispatches to it are
    // refused.
    record->alive = false;
    record->visible = false;
    if (focus_ == window) focus_ = nullptr;
    queue_.discardFor(window);
    return true;
}

void HeadlessWindowSystem::BeginPaint(HWND window, PAINTSTRUCT* paint) {
    calls_.record("BeginPaint");
    paint->hwnd = window;
    if (WindowRecord* record = lookUp(window)) record->needsPaint = false;
}

void HeadlessWindowSystem::EndPaint(HWND, const PAINTSTRUCT*) { calls_.record("EndPaint"); }

bool HeadlessWindowSystem::postKey(UINT message, WPARAM key) {
    HWND window = nullptr;
    // Searches from the newest record back, since the last one created may already be destroyed.
    for (auto it = windows_.rbegin(); it != windows_.rend() && window == nullptr; ++it)
        if (it->alive) window = it->handle;
    if (window == nullptr) return false;
    // Repeat count 1; a release also carries the previous-state and transition bits.
    LPARAM lParam = message == WM_KEYUP ? static_cast<LPARAM>(0xC0000001u) : 1;
    // Goes through the ordinary post, so scripted keys appear in the call log like the program's
    // own messages.
    return PostMessageA(window, message, key, lParam);
}

const HeadlessWindowSystem::RegisteredClass* HeadlessWindowSystem::findClass(const std::string& name) const {
    auto found = classes_.find(name);
    return found == classes_.end() ? nullptr : &found->second;
}

// Unlike lookUp, this also returns destroyed windows, so a test can inspect their final title or
// state; use isWindow to ask whether one is alive.
const HeadlessWindowSystem::WindowRecord* HeadlessWindowSystem::findWindow(HWND window) const {
    if (window == nullptr) return nullptr;
    size_t index = indexOf(window);
    return index < windows_.size() ? &windows_[index] : nullptr;
}

HWND HeadlessWindowSystem::newestWindow() const { return windows_.empty() ? nullptr : windows_.back().handle; }

bool HeadlessWindowSystem::isWindow(HWND window) const {
    const WindowRecord* record = findWindow(window);
    return record != nullptr && record->alive;
}

HeadlessWindowSystem::WindowRecord* HeadlessWindowSystem::lookUp(HWND window) {
    if (window == nullptr) return nullptr;
    size_t index = indexOf(window);
    // The bounds check comes first because a handle that was not issued here can decode to any
    // index.
    if (index >= windows_.size() || !windows_[index].alive) return nullptr;
    return &windows_[index];
}

// Runs the procedure synchronously, without the queue or a log entry of its own. The procedure may
// create windows meanwhile: appending to a deque leaves references to its elements valid, so
// `record` still holds.
LRESULT HeadlessWindowSystem::send(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
    return record.procedure(record.handle, message, wParam, lParam);
}

}  // namespace platform
