// The in-memory window system: the message queue rules the message loop and
// the window procedure rely on, and the fault and record hooks tests use.
#include "platform/headless/headless_window_system.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// Drives a HeadlessWindowSystem with the calls a Win32 program makes and checks their results and
// the messages that reach the window procedure. makeWindow registers recordingProc for a class;
// the system calls it back, and it notes each message in seen before it answers or passes the
// message to DefWindowProcA. Being a free function, it reaches the system under test through
// current. The three globals outlive a fixture, so SetUp has to reset them before each test.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen> seen;
// Not owned: it points at the fixture's windows member and is valid only while that fixture lives.
HeadlessWindowSystem* current = nullptr;
// The answer to WM_CREATE: 0 lets the creation go on, -1 refuses it.
LRESULT createResult = 0;

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before it is handled, because handling can send more messages from inside: the
    // default treatment of WM_CLOSE destroys the window, and the nested WM_DESTROY must stand
    // after WM_CLOSE in seen.
    seen.push_back({window, message, wParam, lParam});
    if (message == WM_CREATE) return createResult;
    if (message == WM_DESTROY) {
        // The 7 comes back as WM_QUIT's wParam in the close test, which shows that the quit was
        // posted from here.
        current->PostQuitMessage(7);
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // Under Win32 rules BeginPaint is what clears the pending paint; a handler without it
        // leaves the window still waiting to be painted.
        current->BeginPaint(window, &paint);
        current->EndPaint(window, &paint);
        return 0;
    }
    return current->DefWindowProcA(window, message, wParam, lParam);
}

std::vector<UINT> seenMessages() {
    std::vector<UINT> out;
    for (const Seen& s : seen) out.push_back(s.message);
    return out;
}

class HeadlessWindowSystemTest : public testing::Test {
protected:
    void SetUp() override {
        seen.clear();
        createResult = 0;
        current = &windows;
    }
    // Returns null when the creation fails and asserts nothing about it, since some tests provoke
    // just that.
    HWND makeWindow(const char* className = "TEST") {
        // A second registration of the same name fails, so a class that exists already, from an
        // earlier call or from the test itself, is reused.
        if (windows.findClass(className) == nullptr) {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = recordingProc;
            windowClass.lpszClassName = className;
            EXPECT_TRUE(windows.RegisterClassExA(windowClass));
        }
        return windows.CreateWindowExA(0, className, "Title", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                       nullptr, nullptr, nullptr);
    }
    // This and the call log must stay above windows: members are built in the order they are
    // declared, and its constructor takes both.
    FaultInjector faults;
    CallLog calls;
    HeadlessWindowSystem windows{faults, calls};
};

TEST_F(HeadlessWindowSystemTest, CreatingAWindowSendsCreateThroughItsClassProcedure) {
    std::string name = "TEST";
    HWND window = makeWindow(name.c_str());
    name = "gone";  // the registered class keeps its own copy of the name
    ASSERT_NE(window, nullptr);
    // Nothing has been dispatched yet, so WM_CREATE came from inside CreateWindowExA, and already
    // with the handle that call went on to return.
    ASSERT_EQ(seenMessages(), std::vector<UINT>{WM_CREATE});
    EXPECT_EQ(seen[0].window, window);
    const auto* record = windows.findWindow(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->title, "Title");
    EXPECT_EQ(record->width, 640);
    EXPECT_STREQ(windows.findClass("TEST")->description.lpszClassName, "TEST");
    EXPECT_EQ(windows.CreateWindowExA(0, "NOPE", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);

    createResult = -1;  // a window refusing its creation is destroyed again
    EXPECT_EQ(makeWindow(), nullptr);
    EXPECT_EQ(seen.back().message, WM_DESTROY);
}

TEST_F(HeadlessWindowSystemTest, RegistrationAndCreationFailOnDemand) {
    // An injected fault is used up by one call: the first registration fails, and the second, with
    // the same arguments, succeeds.
    faults.inject("RegisterClassExA", E_FAIL);
    WNDCLASSEXA windowClass{};
    windowClass.lpfnWndProc = recordingProc;
    windowClass.lpszClassName = "TEST";
    EXPECT_FALSE(windows.RegisterClassExA(windowClass));
    EXPECT_TRUE(windows.RegisterClassExA(windowClass));
    EXPECT_FALSE(windows.RegisterClassExA(windowClass)) << "a class name is registered once";
    faults.inject("CreateWindowExA", E_FAIL);
    // The class is registered by now, so makeWindow goes straight to the creation and meets the
    // fault there.
    EXPECT_EQ(makeWindow(), nullptr);
    EXPECT_TRUE(seen.empty()) << "no WM_CREATE for a window that was not made";
    EXPECT_NE(makeWindow(), nullptr);
    // The log counts attempts, including the one that was made to fail.
    EXPECT_EQ(calls.matching("CreateWindowExA").size(), 2u);
}

TEST_F(HeadlessWindowSystemTest, QueueKeepsOrderAndGivesQuitOnlyWhenNothingElseWaits) {
    HWND window = makeWindow();
    MSG message;
    windows.PostMessageA(window, WM_KEYDOWN, VK_UP, 1);
    // Posted between the two keys but handed out after both, with its exit code 3 in wParam.
    windows.PostQuitMessage(3);
    windows.PostMessageA(window, WM_KEYUP, VK_UP, 1);

    ASSERT_TRUE(windows.PeekMessageA(&message, nullptr, 0, 0, 0));  // a look without removing
    EXPECT_EQ(message.message, WM_KEYDOWN);
    ASSERT_TRUE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    ASSERT_TRUE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYUP);
    ASSERT_TRUE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    // The quit message is given once; after it the queue reads as empty.
    EXPECT_FALSE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(HeadlessWindowSystemTest, IdleHookRunsOnlyOnAnEmptyQueueAndItsPostsAreTakenAtOnce) {
    HWND window = makeWindow();
    int idle = 0;
    // The hook posts on its second run only. The first empty peek runs it, still finds nothing and
    // returns false; the second runs it again and returns the key posted during that same call.
    windows.setIdleHook([&] {
        if (++idle == 2) windows.postKey(WM_KEYDOWN, '3');
    });
    MSG message;
    windows.PostMessageA(window, WM_PAINT, 0, 0);
    EXPECT_TRUE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(idle, 0);
    EXPECT_FALSE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(idle, 1);
    ASSERT_TRUE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(idle, 2);
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.wParam, WPARAM{'3'});
    // postKey is given only the message and the key; it fills in the lParam itself, a repeat count
    // of one.
    EXPECT_EQ(message.lParam, 1);
}

TEST_F(HeadlessWindowSystemTest, CloseDestroysTheWindowOnceAndDropsItsMessages) {
    HWND window = makeWindow();
    windows.PostMessageA(window, WM_CLOSE, 0, 0);
    // Queued behind the close, so it is still waiting when the window is destroyed.
    windows.postKey(WM_KEYUP, VK_LEFT);
    MSG message;
    ASSERT_TRUE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    windows.DispatchMessageA(&message);  // the default handling destroys the window
    EXPECT_EQ(seenMessages(), (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(windows.isWindow(window));
    EXPECT_EQ(windows.focus(), nullptr);
    ASSERT_TRUE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT) << "the key for the destroyed window went with it";
    EXPECT_EQ(message.wParam, 7u);

    EXPECT_FALSE(windows.DestroyWindow(window));
    EXPECT_FALSE(windows.PostMessageA(window, WM_KEYDOWN, VK_UP, 1));
    // postKey takes no window, yet it is refused as well once the only window is gone and nothing
    // has the focus.
    EXPECT_FALSE(windows.postKey(WM_KEYDOWN, VK_UP));
    EXPECT_EQ(seen.size(), 3u) << "a destroyed window hears nothing more";
}

TEST_F(HeadlessWindowSystemTest, MessageBoxIsRecordedAndItsModalLoopRunsWaitingMessages) {
    HWND window = makeWindow();
    windows.PostQuitMessage(0);
    windows.postKey(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(windows.MessageBoxA(window, "Text", "Caption", MB_OK), IDOK);
    ASSERT_EQ(windows.messageBoxes().size(), 1u);
    EXPECT_EQ(windows.messageBoxes()[0].text, "Text");
    EXPECT_EQ(windows.messageBoxes()[0].caption, "Caption");
    EXPECT_EQ(windows.messageBoxes()[0].owner, window);
    // The test dispatches nothing itself, so the key reached the procedure from inside
    // MessageBoxA. The quit was posted before it and is still left in the queue.
    EXPECT_EQ(seen.back().message, WM_KEYDOWN);
    EXPECT_EQ(windows.pendingMessages(), 1u) << "the quit message waits for the caller's loop";
}

TEST_F(HeadlessWindowSystemTest, CursorScreenPaintAndCharacters) {
    // The result is a running count that starts at 0, not a visible or hidden flag: each hide
    // takes one off and each show adds one.
    EXPECT_EQ(windows.ShowCursor(false), -1);
    EXPECT_EQ(windows.ShowCursor(false), -2);
    EXPECT_EQ(windows.ShowCursor(true), -1);
    EXPECT_EQ(windows.GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(windows.GetSystemMetrics(SM_CYSCREEN), 480);

    HWND window = makeWindow();
    windows.UpdateWindow(window);  // a newly shown window is painted once
    // Sends nothing, because the paint was already dealt with in the first call.
    windows.UpdateWindow(window);
    EXPECT_EQ(seenMessages(), (std::vector<UINT>{WM_CREATE, WM_PAINT}));
    // The return value is the window that had the focus before, here none.
    EXPECT_EQ(windows.SetFocus(window), nullptr);
    EXPECT_EQ(windows.focus(), window);

    MSG key{window, WM_KEYDOWN, 'R', 1};
    // Translation leaves the key message alone and queues a WM_CHAR besides. Key code 'R' without
    // shift becomes the character r; the arrow key has no character, so its call returns false.
    EXPECT_TRUE(windows.TranslateMessage(&key));
    MSG arrow{window, WM_KEYDOWN, VK_UP, 1};
    EXPECT_FALSE(windows.TranslateMessage(&arrow));
    MSG message;
    ASSERT_TRUE(windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, WPARAM{'r'});
}

}  // namespace
