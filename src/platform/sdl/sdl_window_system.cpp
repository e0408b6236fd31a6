#include "platform/sdl/sdl_window_system.h"

#include <strings.h>

#include <cstdio>

#include "platform/sdl/sdl_key_translation.h"
#include "platform/sdl/signals_end_process.h"

namespace platform {

namespace {

// The character a key-down types, 0 for none. Shifted digits and punctuation
// depend on the layout and are left out.
unsigned characterFor(WPARAM virtualKey, SDL_Keymod modifiers) {
    if (virtualKey >= win32::VK_A && virtualKey < win32::VK_A + 26) {
        const unsigned index = static_cast<unsigned>(virtualKey - win32::VK_A);
        if (modifiers & KMOD_CTRL) return 1 + index;  // Ctrl+A is 0x01
        const bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
        return (upper ? 'A' : 'a') + index;
    }
    if (modifiers & KMOD_CTRL) return 0;
    if (virtualKey >= win32::VK_0 && virtualKey < win32::VK_0 + 10) {
        return (modifiers & KMOD_SHIFT) ? 0 : '0' + static_cast<unsigned>(virtualKey - win32::VK_0);
    }
    if (virtualKey >= win32::VK_NUMPAD0 && virtualKey < win32::VK_NUMPAD0 + 10) return '0' + static_cast<unsigned>(virtualKey - win32::VK_NUMPAD0);
    switch (virtualKey) {
        case win32::VK_SPACE: return ' ';
        case win32::VK_RETURN: return '\r';
        case VK_ESCAPE: return 0x1B;
        case win32::VK_BACK: return 0x08;
        case win32::VK_TAB: return '\t';
        case win32::VK_MULTIPLY: return '*';
        case win32::VK_ADD: return '+';
        case win32::VK_SUBTRACT: return '-';
        case win32::VK_DIVIDE: return '/';
        case win32::VK_DECIMAL: return '.';
        default: return 0;
    }
}

}  // namespace

SdlWindowSystem::SdlWindowSystem(const SdlSettings& settings) : settings_(settings) {
    // Keys arrive as key messages; text input would only add events nobody reads.
    SDL_StopTextInput();
}

SdlWindowSystem::~SdlWindowSystem() {
    for (auto& window : windows_) {
        if (!window->alive) continue;
        if (observer_ != nullptr) observer_->windowDestroying(handleOf(window.get()), window->sdl);
        SDL_DestroyWindow(window->sdl);
        window->alive = false;
    }
}

SdlWindowSystem::Window* SdlWindowSystem::find(HWND handle) const {
    for (const auto& window : windows_) {
        if (handleOf(window.get()) == handle) return window.get();
    }
    return nullptr;
}

SDL_Window* SdlWindowSystem::sdlWindow(HWND handle) const {
    const Window* window = find(handle);
    return window != nullptr && window->alive ? window->sdl : nullptr;
}

HWND SdlWindowSystem::inputWindow() const {
    if (sdlWindow(focus_) != nullptr) return focus_;
    for (const auto& window : windows_) {
        if (window->alive) return handleOf(window.get());
    }
    return nullptr;
}

HWND SdlWindowSystem::windowForSdlId(Uint32 sdlId) const {
    // Events that name no window go where the keyboard goes; late events of a
    // window that is gone go nowhere.
    if (sdlId == 0) return inputWindow();
    for (const auto& window : windows_) {
        if (window->alive && window->sdlId == sdlId) return handleOf(window.get());
    }
    return nullptr;
}

bool SdlWindowSystem::RegisterClassExA(const WNDCLASSEXA& windowClass) {
    if (windowClass.lpszClassName == nullptr || windowClass.lpfnWndProc == nullptr) {
        lastFailureReason_ = "the class has no name or no procedure";
        return false;
    }
    for (const WindowClass& known : classes_) {
        if (strcasecmp(known.name.c_str(), windowClass.lpszClassName) == 0) {
            lastFailureReason_ = "the class is already registered";
            return false;
        }
    }
    classes_.push_back({windowClass.lpszClassName, windowClass.lpfnWndProc});
    return true;
}

HWND SdlWindowSystem::CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                                      int x, int y, int width, int height, HWND, void*, HINSTANCE, void*) {
    const WindowClass* windowClass = nullptr;
    for (const WindowClass& known : classes_) {
        if (className != nullptr && strcasecmp(known.name.c_str(), className) == 0) windowClass = &known;
    }
    if (windowClass == nullptr) {
        lastFailureReason_ = "no such window class";
        return nullptr;
    }

    // Made hidden, and shown once the observer has seen it (see windowCreated).
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
    if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // A popup that covers the whole screen is the main window: full screen in
    // the desktop's mode, with the picture scaled into it; or, when a window
    // was asked for, a window sized for the picture in the middle of the screen.
    SDL_DisplayMode desktop{};
    const bool main = (style & WS_POPUP) && x <= 0 && y <= 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0 &&
                      x + width >= desktop.w && y + height >= desktop.h;
    if (main && settings_.window) {
        flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
        windowedSize(settings_.scale, &width, &height, settings_.showFrameRateLine);
        x = SDL_WINDOWPOS_CENTERED;
        y = SDL_WINDOWPOS_CENTERED;
    } else if (main) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* sdl = SDL_CreateWindow(windowName != nullptr ? windowName : "", x, y, width > 0 ? width : 1,
                                       height > 0 ? height : 1, flags);
    if (sdl == nullptr) {
        lastFailureReason_ = SDL_GetError();
        return nullptr;
    }

    auto window = std::make_unique<Window>();
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    window->procedure = windowClass->procedure;
    window->needsPaint = (style & WS_VISIBLE) != 0;
    window->main = main;
    const HWND handle = handleOf(window.get());
    windows_.push_back(std::move(window));
    if (observer_ != nullptr) observer_->windowCreated(handle, sdl);
    if (style & WS_VISIBLE) SDL_ShowWindow(sdl);
    applyCursor();

    if (send(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

int SdlWindowSystem::GetSystemMetrics(int index) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 0;
    switch (index) {
        case SM_CXSCREEN: return desktop.w;
        case SM_CYSCREEN: return desktop.h;
        default: return 0;
    }
}

bool SdlWindowSystem::SetWindowTextA(HWND handle, const char* text) {
    SDL_Window* sdl = sdlWindow(handle);
    if (sdl == nullptr) return false;
    SDL_SetWindowTitle(sdl, text != nullptr ? text : "");
    return true;
}

bool SdlWindowSystem::ShowWindow(HWND handle, int showCommand) {
    SDL_Window* sdl = sdlWindow(handle);
    if (sdl == nullptr) return false;
    const bool wasVisible = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) != 0;
    switch (showCommand) {
        case win32::SW_HIDE:
            SDL_HideWindow(sdl);
            break;
        case win32::SW_SHOWMINIMIZED:
        case win32::SW_MINIMIZE:
        case win32::SW_SHOWMINNOACTIVE:
            SDL_ShowWindow(sdl);
            SDL_MinimizeWindow(sdl);
            break;
        case win32::SW_SHOWMAXIMIZED:
            SDL_ShowWindow(sdl);
            SDL_MaximizeWindow(sdl);
            break;
        default:
            if (!wasVisible) find(handle)->needsPaint = true;
            SDL_ShowWindow(sdl);
            break;
    }
    return wasVisible;
}

bool SdlWindowSystem::UpdateWindow(HWND handle) {
    Window* window = find(handle);
    if (window == nullptr || !window->alive) return false;
    if (window->needsPaint) send(handle, WM_PAINT, 0, 0);
    return true;
}

HWND SdlWindowSystem::SetFocus(HWND handle) {
    const HWND previous = focus_;
    if (handle == nullptr) {
        focus_ = nullptr;
        return previous;
    }
    SDL_Window* sdl = sdlWindow(handle);
    if (sdl == nullptr) return nullptr;
    // Raised and given the keyboard outright: without a window manager to hand
    // it over (a cabinet's bare X server) the keys would go nowhere.
    SDL_RaiseWindow(sdl);
    SDL_SetWindowInputFocus(sdl);
    focus_ = handle;
    return previous;
}

int SdlWindowSystem::ShowCursor(bool show) {
    cursorCount_ += show ? 1 : -1;
    applyCursor();
    return cursorCount_;
}

void SdlWindowSystem::applyCursor() {
    // The count decides on a full screen; in a window the pointer stays usable.
    bool inWindow = false;
    for (const auto& window : windows_) {
        if (window->alive && window->main && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) == 0)
            inWindow = true;
    }
    SDL_ShowCursor(cursorCount_ >= 0 || inWindow ? SDL_ENABLE : SDL_DISABLE);
}

int SdlWindowSystem::MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    const char* shownText = text != nullptr ? text : "";
    const char* shownCaption = caption != nullptr ? caption : "Error";
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & win32::MB_ICONMASK) == win32::MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
    if ((type & win32::MB_ICONMASK) == win32::MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
    // The box must not open behind a topmost full-screen owner.
    SDL_Window* sdl = sdlWindow(owner);
    if (sdl != nullptr) SDL_SetWindowAlwaysOnTop(sdl, SDL_FALSE);
    // The text goes to stderr as well, where it stays after the box is gone
    // (and where it is the only trace when no box can be shown).
    std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
    // The program shows a box only when it cannot go on: Ctrl-C or SIGTERM
    // ends it from the box with the code of a failed start.
    const SignalsEndProcess signalsEndProcess(kMessageBoxSignalExitCode);
    return SDL_ShowSimpleMessageBox(flags, shownCaption, shownText, sdl) == 0 ? win32::IDOK : 0;
}

bool SdlWindowSystem::PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    if (posted_.take(message, window, filterMin, filterMax, remove)) return true;
    pumpEvents();
    if (input_.take(message, window, filterMin, filterMax, remove)) return true;
    // The quit message belongs to the thread, not to a window.
    if (quitPending_ && window == nullptr && inMessageFilter(WM_QUIT, filterMin, filterMax)) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0};
        if (remove) quitPending_ = false;
        return true;
    }
    // Paint requests come last and stay until the window is painted.
    if (inMessageFilter(WM_PAINT, filterMin, filterMax)) {
        for (const auto& candidate : windows_) {
            const HWND handle = handleOf(candidate.get());
            if (!candidate->alive || !candidate->needsPaint) continue;
            if (window != nullptr && window != handle) continue;
            *message = MSG{handle, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

void SdlWindowSystem::pumpEvents() {
    SDL_Event event;
    // What does not fit in the input queue stays in SDL's queue for later.
    while (!input_.full() && SDL_PollEvent(&event) == 1) {
        if (eventObserver_ != nullptr) eventObserver_->sdlEvent(event);
        translateEvent(event);
    }
}

void SdlWindowSystem::translateEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The switch acts once per press; its repeats are swallowed too.
            if (event.type == SDL_KEYDOWN && isToggleKey(event.key)) {
                if (event.key.repeat == 0) toggleFullScreen();
                return;
            }
            const std::optional<KeyMessage> key = translateKeyEvent(event.key);
            const HWND handle = windowForSdlId(event.key.windowID);
            if (!key || handle == nullptr) return;
            input_.push(MSG{handle, key->message, key->virtualKey, key->lParam});
            return;
        }
        case SDL_WINDOWEVENT: {
            const HWND handle = windowForSdlId(event.window.windowID);
            Window* window = find(handle);
            if (window == nullptr) return;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    input_.push(MSG{handle, WM_CLOSE, 0, 0});
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    window->needsPaint = true;
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focus_ = handle;
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (focus_ == handle) focus_ = nullptr;
                    return;
                default:
                    return;
            }
        }
        case SDL_QUIT: {
            // The session or a terminal interrupt asks the program to end: close
            // the main window the way its close button would.
            const HWND handle = inputWindow();
            if (handle != nullptr) input_.push(MSG{handle, WM_CLOSE, 0, 0});
            return;
        }
        default:
            // Gamepad messages go where the keys go.
            if (const std::optional<GamepadMessage> pad = gamepads_.translate(event)) {
                const HWND handle = inputWindow();
                if (handle != nullptr) input_.push(MSG{handle, pad->message, pad->wParam, pad->lParam});
            }
            return;
    }
}

bool SdlWindowSystem::WaitMessage() {
    if (observer_ != nullptr) observer_->waitingForMessages();
    // The event stays in SDL's queue for the next PeekMessageA.
    SDL_WaitEventTimeout(nullptr, 100);
    return true;
}

bool SdlWindowSystem::TranslateMessage(const MSG* message) {
    if (message == nullptr) return false;
    const bool keyDown = message->message == WM_KEYDOWN || message->message == win32::WM_SYSKEYDOWN;
    const bool keyUp = message->message == WM_KEYUP || message->message == win32::WM_SYSKEYUP;
    if (!keyDown && !keyUp) return false;
    if (keyDown) {
        const unsigned character = characterFor(message->wParam, SDL_GetModState());
        if (character != 0) {
            const UINT charMessage = message->message == win32::WM_SYSKEYDOWN ? win32::WM_SYSCHAR : WM_CHAR;
            posted_.push(MSG{message->hwnd, charMessage, character, message->lParam});
        }
    }
    return true;
}

LRESULT SdlWindowSystem::DispatchMessageA(const MSG* message) {
    if (message == nullptr) return 0;
    return send(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT SdlWindowSystem::send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* window = find(handle);
    if (window == nullptr || !window->alive || window->procedure == nullptr) return 0;
    return window->procedure(handle, message, wParam, lParam);
}

bool SdlWindowSystem::PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (handle != nullptr && sdlWindow(handle) == nullptr) return false;
    return posted_.push(MSG{handle, message, wParam, lParam});
}

void SdlWindowSystem::PostQuitMessage(int exitCode) {
    quitPending_ = true;
    quitCode_ = exitCode;
}

LRESULT SdlWindowSystem::DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(handle);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            BeginPaint(handle, &paint);
            EndPaint(handle, &paint);
            return 0;
        }
        case win32::WM_SYSKEYDOWN:
            // Alt+F4, the system's close key.
            if (wParam == win32::VK_F4 && (lParam & win32::kKeyAltContext)) send(handle, WM_CLOSE, 0, 0);
            return 0;
        default:
            return 0;
    }
}

bool SdlWindowSystem::DestroyWindow(HWND handle) {
    Window* window = find(handle);
    if (window == nullptr || !window->alive || window->destroying) return false;
    window->destroying = true;
    send(handle, WM_DESTROY, 0, 0);
    if (observer_ != nullptr) observer_->windowDestroying(handle, window->sdl);
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    window->alive = false;
    posted_.discardFor(handle);
    input_.discardFor(handle);
    if (focus_ == handle) focus_ = nullptr;
    return true;
}

void SdlWindowSystem::BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    if (paint != nullptr) paint->hwnd = handle;
    Window* window = find(handle);
    if (window == nullptr || !window->alive) return;
    window->needsPaint = false;
    if (observer_ != nullptr) observer_->windowNeedsRedraw(handle, window->sdl);
}

void SdlWindowSystem::EndPaint(HWND, const PAINTSTRUCT*) {}

}  // namespace platform
