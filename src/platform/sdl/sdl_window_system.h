// The window and message services on SDL: one SDL window per created window,
// the thread's message queue (posted messages first, then the input SDL
// reports, then the quit message, then paint requests), key messages with
// Windows virtual keys, the message box and the mouse cursor.
//
// A window that covers the screen is the program's main window: shown full
// screen, or, when the player asked for a window, as a decorated resizable
// window sized for the picture. F11 and Alt+Enter switch it between the two;
// those keys are the window system's own and never reach the window. The
// mouse cursor is shown whenever the main window is not full screen.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/message_queue.h"
#include "platform/sdl/sdl_event_observer.h"
#include "platform/sdl/sdl_gamepads.h"
#include "platform/sdl/sdl_settings.h"
#include "platform/window_system.h"

namespace platform {

class SdlWindowSystem : public WindowSystem {
public:
    // Posted and input messages each wait in a queue of this many, as on Windows;
    // posting to a full queue fails.
    static constexpr size_t kQueueCapacity = MessageQueue::kCapacity;
    // The exit code of a process ended by a signal while a message box is up:
    // that of a failed start, the only time the program shows one.
    static constexpr int kMessageBoxSignalExitCode = 1;

    // Told about the life of the windows' pictures.
    class Observer {
    public:
        virtual ~Observer() = default;
        // The window exists and is not shown yet.
        virtual void windowCreated(HWND window, SDL_Window* sdlWindow) = 0;
        // The window's content must be drawn again (BeginPaint after an expose).
        virtual void windowNeedsRedraw(HWND window, SDL_Window* sdlWindow) = 0;
        // The window's SDL window is about to go away.
        virtual void windowDestroying(HWND window, SDL_Window* sdlWindow) = 0;
        // The program is about to wait for messages (WaitMessage): no frame
        // is drawn meanwhile.
        virtual void waitingForMessages() {}
    };

    // SDL's video must already be running.
    explicit SdlWindowSystem(const SdlSettings& settings = {});
    ~SdlWindowSystem() override;

    SdlWindowSystem(const SdlWindowSystem&) = delete;
    SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

    void setObserver(Observer* observer) { observer_ = observer; }
    // Shown every SDL event before it is translated; null: none. Not owned.
    void setEventObserver(SdlEventObserver* observer) { eventObserver_ = observer; }

    // The SDL window behind a live window; null for anything else.
    SDL_Window* sdlWindow(HWND window) const;
    // The live window that input without a window of its own goes to: the
    // focus window, else the oldest live window; null when none is left.
    HWND inputWindow() const;
    // Switches the main window between full screen and a window; false when
    // there is no main window.
    bool toggleFullScreen();
    // The player's choices as they are now: F11 and Alt+Enter change `window`.
    const SdlSettings& settings() const { return settings_; }
    // Takes the window or full screen, the scale and the frame-rate line of
    // `video` (not the sound's setting): the main window switches, or, in a
    // window, gets the size of the picture as now asked for.
    void setVideo(const SdlSettings& video);
    // The size a window gets for the picture at `scale` (0: the largest whole
    // scale that fits the desktop), decoration not included; without the
    // frame-rate line the picture is the playfield alone.
    static void windowedSize(int scale, int* width, int* height, bool frameRateLine = true);

    bool RegisterClassExA(const WNDCLASSEXA& windowClass) override;
    std::string lastFailureReason() const override { return lastFailureReason_; }
    HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                         int width, int height, HWND parent, void* menu, HINSTANCE instance, void* param) override;
    int GetSystemMetrics(int index) override;
    bool ShowWindow(HWND window, int showCommand) override;
    bool UpdateWindow(HWND window) override;
    HWND SetFocus(HWND window) override;
    int ShowCursor(bool show) override;
    // Blocks until the box is answered; SIGINT or SIGTERM meanwhile ends the
    // process with kMessageBoxSignalExitCode.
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
    // Tells the observer, then waits (a tenth of a second at most) until SDL
    // has an event.
    bool WaitMessage() override;

    const SdlGamepads& gamepads() const { return gamepads_; }
    bool SetWindowTextA(HWND window, const char* text) override;

private:
    struct WindowClass {
        std::string name;
        WNDPROC procedure;
    };

    struct Window {
        SDL_Window* sdl = nullptr;
        Uint32 sdlId = 0;
        WNDPROC procedure = nullptr;
        bool alive = true;
        bool destroying = false;
        bool needsPaint = false;
        bool main = false;  // covers the screen: may switch between full screen and a window
    };

    Window* find(HWND window) const;
    static HWND handleOf(const Window* window) { return reinterpret_cast<HWND>(const_cast<Window*>(window)); }
    HWND windowForSdlId(Uint32 sdlId) const;
    LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void pumpEvents();
    void translateEvent(const SDL_Event& event);
    bool isToggleKey(const SDL_KeyboardEvent& key) const;
    Window* mainWindow() const;
    void setFullScreen(Window& main, bool fullScreen);
    void applyCursor();

    SdlSettings settings_;
    std::vector<WindowClass> classes_;
    std::string lastFailureReason_;
    std::vector<std::unique_ptr<Window>> windows_;  // destroyed ones stay so stale handles are recognised
    MessageQueue posted_;
    MessageQueue input_;
    bool quitPending_ = false;
    int quitCode_ = 0;
    HWND focus_ = nullptr;
    int cursorCount_ = 0;
    Observer* observer_ = nullptr;
    SdlEventObserver* eventObserver_ = nullptr;
    SdlGamepads gamepads_;
};

}  // namespace platform
