/*
 * Drives the SDL window system through its Win32-style calls and checks the messages, window state
 * and cursor state that come out. Input is faked by pushing events into SDL's queue. They surface
 * as window messages when a test peeks, and dispatching hands those to the recording procedure of
 * the shared test host, which notes them in seen. Tests of order or content take the messages
 * undispatched, while tests of closing dispatch them and compare seen. The two fixtures differ in
 * the settings the host is built from: one starts with a full-screen main window, the other asks
 * for window mode and creates its window inside the test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_key_translation.h"
#include "sdl/sdl_test_host.h"

namespace platform {
namespace {

// Values from here up are left to applications, so these posts can't be mistaken for a message the
// window system makes itself.
constexpr UINT WM_USER = 0x0400;

// Starts a test with one screen-sized main window, an empty message record and its creation
// messages already drained.
class SdlWindowSystemTest : public SdlTestHost {
protected:
    // The base has to run first: it builds the host and registers the window class that
    // createWindow needs. The size comes from the system metrics because a popup at 0, 0 that
    // covers the screen is what becomes full screen.
    void SetUp() override {
        SdlTestHost::SetUp();
        window = createWindow(system->GetSystemMetrics(SM_CXSCREEN), system->GetSystemMetrics(SM_CYSCREEN));
        ASSERT_NE(window, nullptr);
    }

    // The id is looked up afresh from the main window, so it can be used only while that window
    // exists.
    Uint32 sdlId() const { return SDL_GetWindowID(system->sdlWindow(window)); }

    // Sends a key event to the main window. Modifiers travel inside the event because pushing one
    // does not change SDL's own keyboard state. SDL_PushEvent copies the event, so a local is
    // enough, and it returns 1 only when the event was really queued.
    void pushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode key, Uint16 modifiers = KMOD_NONE,
                 Uint8 repeat = 0) {
        SDL_Event event{};
        event.key.type = type;
        event.key.windowID = sdlId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    void pushWindowEvent(Uint8 what) {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.windowID = sdlId();
        event.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // The messages waiting now, taken without dispatching them.
    std::vector<MSG> takeAll() {
        std::vector<MSG> messages;
        MSG message;
        while (system->PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) messages.push_back(message);
        return messages;
    }

    HWND window = nullptr;
};

TEST_F(SdlWindowSystemTest, FullScreenPopupAtTheDesktopSize) {
    // Display 0 is the one whose desktop size the screen metrics must report.
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_EQ(system->GetSystemMetrics(SM_CXSCREEN), desktop.w);
    EXPECT_EQ(system->GetSystemMetrics(SM_CYSCREEN), desktop.h);
    SDL_Window* sdl = system->sdlWindow(window);
    ASSERT_NE(sdl, nullptr);
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of more than one bit and includes
    // SDL_WINDOW_FULLSCREEN, so the masked value is compared with the whole constant. A plain
    // non-zero check would also pass for an ordinary full-screen mode.
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Kelvoran");
}

TEST_F(SdlWindowSystemTest, CreationSendsCreateAndFailsForUnknownClassOrRefusal) {
    const HWND second = system->CreateWindowExA(0, "window_class", "Other", WS_POPUP, 10, 10, 64, 48, nullptr,
                                                nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);  // class names match without regard to case
    // Nothing was peeked or dispatched since the call, so WM_CREATE must have gone straight to the
    // procedure during creation.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_CREATE);
    EXPECT_EQ(seen[0].window, second);
    EXPECT_FALSE(SDL_GetWindowFlags(system->sdlWindow(second)) & SDL_WINDOW_FULLSCREEN_DESKTOP);

    EXPECT_EQ(system->CreateWindowExA(0, "NO_SUCH_CLASS", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                                      nullptr),
              nullptr);

    // A procedure that refuses WM_CREATE gets no window; it is destroyed at once.
    seen.clear();
    // The recording procedure returns this value for WM_CREATE, and -1 is the Win32 answer that
    // refuses the window.
    createResult = -1;
    EXPECT_EQ(system->CreateWindowExA(0, "WINDOW_CLASS", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                                      nullptr),
              nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_CREATE);
    EXPECT_EQ(seen[1].message, WM_DESTROY);
}

TEST_F(SdlWindowSystemTest, PostedMessagesComeBeforeInputAndQuitComesAfterBoth) {
    // Queued as key, WM_USER, quit, WM_USER + 1, but expected out as WM_USER, WM_USER + 1, key,
    // quit. The order depends on the kind of message first, and on age only among the posted ones.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_3, SDLK_3);
    ASSERT_TRUE(system->PostMessageA(window, WM_USER, 1, 2));
    system->PostQuitMessage(7);
    ASSERT_TRUE(system->PostMessageA(window, WM_USER + 1, 3, 4));

    const std::vector<MSG> messages = takeAll();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].message, WM_USER);
    EXPECT_EQ(messages[0].wParam, 1u);
    EXPECT_EQ(messages[1].message, WM_USER + 1);
    EXPECT_EQ(messages[2].message, WM_KEYDOWN);
    EXPECT_EQ(messages[2].hwnd, window);
    // The virtual key code of a digit is its ASCII code, so the 3 key gives 0x33.
    EXPECT_EQ(messages[2].wParam, 0x33u);
    EXPECT_EQ(messages[3].message, WM_QUIT);
    // A quit message belongs to no window, so its handle is null; wParam carries the exit code
    // given to PostQuitMessage.
    EXPECT_EQ(messages[3].hwnd, nullptr);
    EXPECT_EQ(messages[3].wParam, 7u);
}

TEST_F(SdlWindowSystemTest, PeekingWithoutRemovingAndWithARange) {
    ASSERT_TRUE(system->PostMessageA(window, WM_USER, 0, 0));
    ASSERT_TRUE(system->PostMessageA(window, WM_CLOSE, 0, 0));
    MSG message;
    // Without PM_REMOVE the message is only looked at and stays queued; a range of 0 to 0 means no
    // filter.
    ASSERT_TRUE(system->PeekMessageA(&message, nullptr, 0, 0, 0));
    EXPECT_EQ(message.message, WM_USER);
    // The range lets WM_CLOSE be taken from behind the older WM_USER, which must keep its place
    // for the last check.
    ASSERT_TRUE(system->PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    const std::vector<MSG> rest = takeAll();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].message, WM_USER);
}

TEST_F(SdlWindowSystemTest, KeyRepeatsArriveAsRepeatedKeyDowns) {
    // A first press, two events flagged as repeats, the release, then a keypad press with Num Lock
    // on.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_U, SDLK_u);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_U, SDLK_u, KMOD_NONE, 1);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_U, SDLK_u, KMOD_NONE, 1);
    pushKey(SDL_KEYUP, SDL_SCANCODE_U, SDLK_u);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NUM);

    const std::vector<MSG> messages = takeAll();
    const UINT expected[] = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN};
    ASSERT_EQ(messages.size(), std::size(expected));
    for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].message, expected[i]) << i;
    // Letters use their upper-case ASCII code as virtual key, so U is 0x55 although SDLK_u is the
    // lower-case one.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(messages[i].wParam, 0x55u) << i;
    // The previous-state bit is what tells a fresh press from a repeat: clear on the first key
    // down, set on the next.
    EXPECT_FALSE(messages[0].lParam & win32::kKeyWasDown);
    EXPECT_TRUE(messages[1].lParam & win32::kKeyWasDown);
    EXPECT_EQ(messages[4].wParam, 0x63u);  // the keypad's 3, not the digit
}

TEST_F(SdlWindowSystemTest, CloseRequestBecomesCloseAndTheDefaultHandlingDestroysTheWindow) {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    MSG message;
    ASSERT_TRUE(system->PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    EXPECT_EQ(message.hwnd, window);
    ASSERT_TRUE(system->PostMessageA(window, WM_USER, 0, 0));  // waiting when the window goes
    // One dispatch runs the whole chain: the procedure passes WM_CLOSE to the default handling,
    // that destroys the window, and the procedure answers WM_DESTROY by posting quit with code 0.
    system->DispatchMessageA(&message);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_CLOSE);
    EXPECT_EQ(seen[1].message, WM_DESTROY);
    EXPECT_EQ(system->sdlWindow(window), nullptr);

    // The window's waiting messages went with it; only the quit message is left.
    const std::vector<MSG> messages = takeAll();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_QUIT);
    EXPECT_EQ(messages[0].wParam, 0u);

    // A destroyed window stays destroyed: no second WM_DESTROY, nothing posted or dispatched.
    EXPECT_FALSE(system->DestroyWindow(window));
    EXPECT_FALSE(system->PostMessageA(window, WM_USER, 0, 0));
    // Built by hand to stand for a message taken from the queue before the window went;
    // dispatching it must not reach the procedure, so seen stays at two.
    const MSG late{window, WM_USER, 0, 0};
    system->DispatchMessageA(&late);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SdlWindowSystemTest, TerminalInterruptClosesTheWindowTheUsualWay) {
    // SDL_QUIT names no window, yet it has to arrive at the main window as the same WM_CLOSE and
    // WM_DESTROY pair that a close request gives.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    drainAndDispatch();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_CLOSE);
    EXPECT_EQ(seen[1].message, WM_DESTROY);
    EXPECT_EQ(system->sdlWindow(window), nullptr);
}

TEST_F(SdlWindowSystemTest, AltF4ReachesTheDefaultHandlingAndCloses) {
    // With Alt held the press comes as a system key message. The procedure does not handle it, so
    // the default handling is what turns it into WM_CLOSE.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
    drainAndDispatch();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, win32::WM_SYSKEYDOWN);
    EXPECT_EQ(seen[1].message, WM_CLOSE);
    EXPECT_EQ(seen[2].message, WM_DESTROY);
    EXPECT_EQ(system->sdlWindow(window), nullptr);
}

TEST_F(SdlWindowSystemTest, LateEventsOfAGoneWindowReachNoOtherWindow) {
    const HWND second = system->CreateWindowExA(0, "WINDOW_CLASS", "Other", WS_POPUP, 10, 10, 64, 48, nullptr,
                                                nullptr, nullptr, nullptr);
    // Read before the window is destroyed, since sdlWindow gives null for it afterwards.
    const Uint32 goneId = SDL_GetWindowID(system->sdlWindow(second));
    ASSERT_TRUE(system->DestroyWindow(second));
    takeAll();  // the quit message its WM_DESTROY posted

    // Filled in by hand because pushWindowEvent and pushKey address the main window, and these
    // events must carry the id of the gone one.
    SDL_Event close{};
    close.window.type = SDL_WINDOWEVENT;
    close.window.windowID = goneId;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    SDL_Event key{};
    key.key.type = SDL_KEYDOWN;
    key.key.windowID = goneId;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    key.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);

    // Neither event may fall back to the main window: a stray close would end the program, a stray
    // Escape would look like real input.
    EXPECT_TRUE(takeAll().empty());
    EXPECT_NE(system->sdlWindow(window), nullptr);
}

TEST_F(SdlWindowSystemTest, ExposeAsksForAPaintThatStaysUntilPainted) {
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    MSG message;
    // PM_REMOVE does not use up a paint request, unlike a posted message; the same WM_PAINT is
    // expected again below.
    ASSERT_TRUE(system->PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    // Not painted yet: asked for again, but behind any posted message.
    ASSERT_TRUE(system->PostMessageA(window, WM_USER, 0, 0));
    ASSERT_TRUE(system->PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);
    ASSERT_TRUE(system->PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    // The BeginPaint and EndPaint pair is what settles the request, so the last peek finds
    // nothing.
    PAINTSTRUCT paint{};
    system->BeginPaint(window, &paint);
    system->EndPaint(window, &paint);
    EXPECT_EQ(paint.hwnd, window);
    EXPECT_FALSE(system->PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(SdlWindowSystemTest, TranslationPostsTheTypedCharacter) {
    // These messages are passed in directly and never queued, so whatever takeAll finds was posted
    // by the translation. The result is true for the key messages, the release and the arrow
    // included, even though only the A key down yields a character.
    const MSG keyDown{window, WM_KEYDOWN, 0x41, 1};
    EXPECT_TRUE(system->TranslateMessage(&keyDown));
    const MSG keyUp{window, WM_KEYUP, 0x41, 1};
    EXPECT_TRUE(system->TranslateMessage(&keyUp));
    const MSG arrow{window, WM_KEYDOWN, VK_LEFT, 1};
    EXPECT_TRUE(system->TranslateMessage(&arrow));
    const MSG other{window, WM_USER, 0, 0};
    EXPECT_FALSE(system->TranslateMessage(&other));

    const std::vector<MSG> messages = takeAll();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_CHAR);
    // Caps Lock is read from SDL's real state, so the expected letter is worked out here and not
    // fixed.
    EXPECT_EQ(messages[0].wParam, static_cast<WPARAM>((SDL_GetModState() & KMOD_CAPS) ? 'A' : 'a'));
}

TEST_F(SdlWindowSystemTest, AFullQueueRefusesMorePosts) {
    // The index goes into wParam so the order can be checked: after the refused post the first
    // message out still has 0, which shows that the oldest was not pushed out. Taking that one
    // makes room for exactly the next post.
    for (size_t i = 0; i < SdlWindowSystem::kQueueCapacity; ++i) {
        ASSERT_TRUE(system->PostMessageA(window, WM_USER, i, 0)) << i;
    }
    EXPECT_FALSE(system->PostMessageA(window, WM_USER, 0, 0));
    MSG message;
    ASSERT_TRUE(system->PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_TRUE(system->PostMessageA(window, WM_USER, 0, 0));
}

// This single bit is also part of SDL_WINDOW_FULLSCREEN_DESKTOP, so the answer is true for both
// kinds of full screen.
bool isFullScreen(SDL_Window* sdl) { return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0; }

// The key messages waiting now (a switch also asks for a paint, which stays).
std::vector<MSG> takeKeys(SdlWindowSystem& system) {
    // The range is what lets the loop end. An unanswered WM_PAINT is given again at each peek, so
    // an unfiltered loop like takeAll would never finish after a switch.
    std::vector<MSG> messages;
    MSG message;
    while (system.PeekMessageA(&message, nullptr, WM_KEYDOWN, 0x0109, PM_REMOVE)) messages.push_back(message);
    return messages;
}

// F11 and Alt+Enter switch the main window between full screen and a
// window sized for the picture (twice over on the dummy
// driver's 1024 x 768 desktop), with the cursor shown only in the window. The
// keys themselves, repeats included, never reach the window.
TEST_F(SdlWindowSystemTest, F11AndAltEnterSwitchBetweenFullScreenAndAWindow) {
    SDL_Window* sdl = system->sdlWindow(window);
    // Brings the show count to -1 once. The later cursor changes come from the mode switches
    // alone, with no further ShowCursor call.
    system->ShowCursor(false);
    ASSERT_TRUE(isFullScreen(sdl));
    ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11);
    // A repeat must not count as a second press, or the window would switch straight back to full
    // screen.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 1);
    // Peeking is also what makes the system handle the pushed events, so this has to come before
    // the window is looked at.
    for (const MSG& message : takeKeys(*system)) EXPECT_NE(message.message, WM_KEYDOWN);
    EXPECT_FALSE(isFullScreen(sdl));
    // (The dummy driver keeps no frame, resizability or stacking to look at.)
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    // The picture window is 224 x 296 at scale 1, so twice that is 448 x 592. Three times would be
    // 888 high, more than the 768 of the desktop.
    EXPECT_EQ(width, 448);
    EXPECT_EQ(height, 592);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    for (const MSG& message : takeKeys(*system)) EXPECT_NE(message.message, 0x0104u) << "no WM_SYSKEYDOWN for the switch";
    EXPECT_TRUE(isFullScreen(sdl));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // Enter alone, and F11 with Ctrl, are keys like any other.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL);
    EXPECT_EQ(takeKeys(*system).size(), 2u);
    EXPECT_TRUE(isFullScreen(sdl));
}

// Starts the host in window mode and leaves creating the window to the test.
class SdlWindowModeTest : public SdlTestHost {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which builds the host from these settings.
        settings.window = true;
        settings.scale = 1;
        SdlTestHost::SetUp();
    }
};

TEST_F(SdlWindowModeTest, MainWindowIsADecoratedWindowAtTheScaleAskedForWithTheCursorShown) {
    // The same screen-sized popup request that gives a full-screen window in the other fixture.
    const HWND window = createWindow(system->GetSystemMetrics(SM_CXSCREEN), system->GetSystemMetrics(SM_CYSCREEN));
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = system->sdlWindow(window);
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, 224);
    EXPECT_EQ(height, 296);
    system->ShowCursor(false);  // as the program does at start
    // The show count is now -1, which would hide the cursor in full screen; in window mode it
    // stays visible.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // A window that does not cover the screen is left as it was asked for.
    const HWND other = createWindow(300, 200, 10);
    EXPECT_TRUE(SDL_GetWindowFlags(system->sdlWindow(other)) & SDL_WINDOW_BORDERLESS);
}

// The cursor shows while the count is 0 or more, and ShowCursor returns the new count. From 0 it
// goes to -1, -2, -1 and 0, so two hides need two shows before the cursor is back.
TEST_F(SdlWindowSystemTest, CursorKeepsTheShowCount) {
    EXPECT_EQ(system->ShowCursor(false), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(system->ShowCursor(false), -2);
    EXPECT_EQ(system->ShowCursor(true), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(system->ShowCursor(true), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
}  // namespace platform
