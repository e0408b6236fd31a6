#include "app/win_main.h"

#include <memory>
#include <string>

#include "app/app_platform.h"
#include "app/command_line.h"
#include "app/program_session.h"
#include "app/state_keys.h"
#include "emulator/emulator.h"
#include "machine/machine.h"

using namespace platform;

Platform* appPlatform = nullptr;

namespace {

constexpr const char* kWindowClassName = "WINDOW_CLASS";

bool registerWindowClass(WindowSystem& windows, HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = IDI_APPLICATION;
    windowClass.hCursor = IDC_ARROW;
    windowClass.hbrBackground = BLACK_BRUSH;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    windowClass.hIconSm = IDI_APPLICATION;
    return windows.RegisterClassExA(windowClass);
}

// The start-up failure: the message in a box over the window, then the window goes.
void reportStartupFailure(WindowSystem& windows, HWND window, const char* message) {
    windows.ShowCursor(true);
    windows.MessageBoxA(window, message, "Error", MB_OK);
    windows.DestroyWindow(window);
}

// No window to own the box: the message and the window system's reason, on their own.
int reportWindowFailure(WindowSystem& windows, const char* message) {
    std::string reason = windows.lastFailureReason();
    if (reason.empty()) reason = "the window system gave no reason";
    const std::string text = std::string(message) + "\n" + reason;
    windows.MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
    return kStartupExitCode;
}

// Keeps appPlatform pointing at the running platform for the length of one WinMain.
class AppPlatformScope {
public:
    explicit AppPlatformScope(Platform& platform) : previous_(appPlatform) { appPlatform = &platform; }
    ~AppPlatformScope() { appPlatform = previous_; }
    AppPlatformScope(const AppPlatformScope&) = delete;
    AppPlatformScope& operator=(const AppPlatformScope&) = delete;

private:
    Platform* previous_;
};

// The program's session for the length of one WinMain: the one its main set
// up, or one with the default bindings.
class SessionScope {
public:
    SessionScope() : previous_(appSession) {
        if (appSession == nullptr) appSession = &fallback_;
    }
    ~SessionScope() { appSession = previous_; }
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

private:
    ProgramSession* previous_;
    ProgramSession fallback_;
};

}  // namespace

int WinMain(Platform& platform, HINSTANCE instance, HINSTANCE previousInstance, const char*, int showCommand,
            const char* romDirectory) {
    AppPlatformScope scope(platform);
    SessionScope sessionScope;
    ProgramSession& session = *appSession;
    quickSlotSettings().romSet = romDirectory != nullptr ? romDirectory : "";
    WindowSystem& windows = platform.windowSystem();

    // A start that fails drops the recording before its box waits on the
    // player, so that a signal meanwhile leaves no temporary file behind.
    if (previousInstance == nullptr && !registerWindowClass(windows, instance)) {
        session.abandonRecording();
        return reportWindowFailure(windows, "Unable to register the window class");
    }

    HWND window = windows.CreateWindowExA(WS_EX_TOPMOST, kWindowClassName, kWindowTitle, WS_POPUP | WS_VISIBLE, 0,
                                          0, windows.GetSystemMetrics(SM_CXSCREEN),
                                          windows.GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance,
                                          nullptr);
    if (window == nullptr) {
        session.abandonRecording();
        return reportWindowFailure(windows, "Unable to create the window");
    }

    windows.ShowWindow(window, showCommand);
    windows.UpdateWindow(window);
    windows.SetFocus(window);
    windows.ShowCursor(false);

    std::string failure;
    std::unique_ptr<Emulator> emulator = Emulator::openOn(platform, window, romDirectory, &failure);
    if (emulator == nullptr) {
        session.abandonRecording();
        reportStartupFailure(windows, window, failure.c_str());
        return kStartupExitCode;
    }
    theMachine = &emulator->machine();
    session.setEmulator(emulator.get());

    // Every waiting message first; a frame only when the queue is empty and
    // the program is not paused. The frame runs on the core; this loop paces it.
    MSG message{};
    for (;;) {
        if (windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) break;
            windows.TranslateMessage(&message);
            windows.DispatchMessageA(&message);
        } else if (session.paused() && !session.takeFrameAdvance()) {
            windows.WaitMessage();
            session.whilePaused(window);  // what was clicked in the menu meanwhile
            expireStateMessage();  // the title clears while paused too
        } else if (session.beforeFrame(window)) {
            if (session.runFrame()) theMachine->pace();
            // A frame advanced while paused: the voices fall silent again.
            if (session.paused()) theMachine->pause();
            session.afterFrame();
            expireStateMessage();
        }
    }
    session.finish();

    session.setEmulator(nullptr);
    theMachine = nullptr;
    emulator.reset();  // sound, board and display released, desktop mode back
    windows.DestroyWindow(window);  // already gone after a normal close: no effect
    return static_cast<int>(message.wParam);
}
