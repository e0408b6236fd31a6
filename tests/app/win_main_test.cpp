// WinMain on the headless window system: start-up, the message loop that runs
// a frame only on an empty queue, shutdown, and the start-up failure paths.
#include "app/win_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/fake_collaborators.h"
#include "machine/machine.h"

using namespace platform;

namespace {

// Calls WinMain as an ordinary function against a fake platform, then judges the run from what was
// recorded: windows, message boxes, the platform's call log and the fake machine's events. Control
// has to come from inside the run, because WinMain returns only when its loop quits or start-up
// fails: the idle hook posts messages when the queue is empty, and the script's hooks act at
// machine steps. Hooks and faults must therefore be set before the call. The script and theMachine
// are global, so the script is reset around each test, and again for each case that a test loops
// over.
class WinMainTest : public testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        platform.counter.setAutoAdvance(1000);  // waits end without real time passing
        // The first test expects a window of exactly this size at 0,0, so these numbers and its
        // width and height checks change together.
        platform.windows.setScreenSize(800, 600);
    }
    void TearDown() override { fake::reset(); }

    // A frame is counted as one runSlice event, the comparison adding 0 or 1. The count covers the
    // whole log since the last fake::reset, not just the latest run.
    int frames() const {
        int n = 0;
        for (const std::string& e : fake::script.events) n += e == "runSlice";
        return n;
    }
    int run() { return WinMain(platform, nullptr, nullptr, "ignored", SW_SHOWNORMAL); }

    fake::TestPlatform platform;
};

TEST_F(WinMainTest, StartsRunsFramesOnEmptyQueueAndQuitsOnEscape) {
    HeadlessWindowSystem& windows = platform.windows;
    int idle = 0;
    // The hook runs before the loop decides on a frame, so a pass in which it posts something
    // handles messages instead of running a slice.
    windows.setIdleHook([&] {
        ++idle;
        if (idle == 3) {  // a burst of messages: none of them may wait behind a frame
            for (int i = 0; i < 4; ++i) windows.postKey(WM_KEYDOWN, VK_UP);
            windows.postKey(WM_KEYUP, VK_UP);
        }
        // This is what ends the run: with no Escape the loop would go on finding an empty queue
        // and running frames.
        if (idle == 6) windows.postKey(WM_KEYDOWN, VK_ESCAPE);
    });
    bool publishedDuringFrames = true;
    // The result is gathered with a logical and, so a single slice that sees a null theMachine
    // leaves the flag false for good.
    fake::script.onRunSlice = [&] {
        EXPECT_EQ(windows.pendingMessages(), 0u) << "a frame started while a message was waiting";
        publishedDuringFrames = publishedDuringFrames && theMachine != nullptr;
    };

    EXPECT_EQ(run(), 0);

    const auto* windowClass = windows.findClass("WINDOW_CLASS");
    ASSERT_NE(windowClass, nullptr);
    const WNDCLASSEXA& c = windowClass->description;
    EXPECT_EQ(c.style, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC);
    EXPECT_EQ(c.lpfnWndProc, &WindowProc);
    EXPECT_EQ(c.cbClsExtra, 0);
    EXPECT_EQ(c.cbWndExtra, 0);
    EXPECT_EQ(c.hIcon, IDI_APPLICATION);
    EXPECT_EQ(c.hIconSm, IDI_APPLICATION);
    EXPECT_EQ(c.hCursor, IDC_ARROW);
    EXPECT_EQ(c.hbrBackground, BLACK_BRUSH);
    EXPECT_EQ(c.lpszMenuName, nullptr);

    HWND window = windows.newestWindow();
    // The window system keeps its record of a destroyed window, which is why the details can still
    // be read here after WinMain has returned and alive is false.
    const auto* w = windows.findWindow(window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->exStyle, WS_EX_TOPMOST);
    EXPECT_EQ(w->title, "Kelvoran");
    EXPECT_EQ(w->style, WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 0);
    EXPECT_EQ(w->width, 800);
    EXPECT_EQ(w->height, 600);
    EXPECT_EQ(w->parent, nullptr);
    EXPECT_EQ(w->lastShowCommand, SW_SHOWNORMAL);
    EXPECT_FALSE(w->alive);

    // Start-up order, then the close path Escape -> WM_CLOSE -> WM_DESTROY -> WM_QUIT.
    std::vector<std::string> startUp(platform.calls.entries().begin(), platform.calls.entries().begin() + 7);
    // BeginPaint and EndPaint come between UpdateWindow and SetFocus because UpdateWindow has the
    // window painted at once instead of leaving WM_PAINT to the message loop. ShowWindow 1 is the
    // SW_SHOWNORMAL passed to run().
    EXPECT_EQ(startUp, (std::vector<std::string>{"RegisterClassExA WINDOW_CLASS", "CreateWindowExA Kelvoran",
                                                 "ShowWindow 1", "UpdateWindow", "BeginPaint", "EndPaint",
                                                 "SetFocus"}));
    EXPECT_EQ(platform.calls.entries()[7], "ShowCursor false");
    EXPECT_EQ(windows.cursorShowCount(), -1) << "the cursor stays hidden";
    EXPECT_EQ(platform.calls.matching("PostQuitMessage"), std::vector<std::string>{"PostQuitMessage 0"});
    EXPECT_TRUE(windows.messageBoxes().empty());

    EXPECT_EQ(frames(), 4);  // idle passes 1, 2, 4 and 5; passes 3 and 6 found messages
    EXPECT_TRUE(publishedDuringFrames);
    EXPECT_EQ(theMachine, nullptr);
    // The last four events pin the teardown order: sound device, board, then the display's
    // resources before the display itself.
    std::vector<std::string> tail(fake::script.events.end() - 4, fake::script.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"~SoundDevice", "~Board", "releaseDisplay", "~Display"}));
}

TEST_F(WinMainTest, ExitCodeIsTheQuitMessagesParameter) {
    // The quit message arrives in the first idle pass, before a frame and without Escape or
    // WM_CLOSE, so nothing but WinMain itself is left to destroy the window.
    platform.windows.setIdleHook([&] { platform.windows.PostQuitMessage(9); });
    EXPECT_EQ(run(), 9);
    EXPECT_EQ(frames(), 0);
    EXPECT_FALSE(platform.windows.isWindow(platform.windows.newestWindow())) << "WinMain destroys the window";
    EXPECT_EQ(fake::script.events.back(), "~Display");
}

TEST_F(WinMainTest, StartUpFailureShowsTheMessageAndEndsWithoutAFrame) {
    struct Case {
        bool badAlloc;
        std::string text;
    };
    for (const Case& c : {Case{false, fake::messageFor("Board")},
                          Case{true, "Not enough memory to start the emulator."}}) {
        SCOPED_TRACE(c.text);
        fake::reset();
        // The loop needs its own platform per case: the checks below expect exactly one message
        // box and a cursor count that starts from 0.
        fake::TestPlatform fresh;
        fake::script.throwAt = "Board";
        fake::script.throwBadAlloc = c.badAlloc;
        fresh.windows.setIdleHook([&] { ADD_FAILURE() << "the message loop ran"; });
        // Keys waiting when the failure comes are run by the box's modal loop,
        // while there is no Machine: they must change nothing.
        fake::script.beforeStep = [&](const std::string& step) {
            // The hook is called for other construction steps too; posting only at Board puts
            // exactly two keys in the queue just before the throw.
            if (step != "Board") return;
            fresh.windows.postKey(WM_KEYDOWN, 'R');
            fresh.windows.postKey(WM_KEYDOWN, 'U');
        };
        int code = WinMain(fresh, nullptr, nullptr, "", SW_SHOWNORMAL);
        EXPECT_EQ(code, 1) << "a start-up failure is not a success";
        ASSERT_EQ(fresh.windows.messageBoxes().size(), 1u);
        const auto& box = fresh.windows.messageBoxes()[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.type, MB_OK);
        EXPECT_EQ(box.owner, fresh.windows.newestWindow());
        // The count goes from 0 to -1 when the cursor is hidden and back to 0 when it is shown, so
        // the calls must stay paired.
        EXPECT_EQ(fresh.windows.cursorShowCount(), 0) << "hidden, then shown again for the box";
        EXPECT_FALSE(fresh.windows.isWindow(fresh.windows.newestWindow()));
        EXPECT_EQ(theMachine, nullptr);
        EXPECT_EQ(frames(), 0);
        // 0x0100 is WM_KEYDOWN. The two calls prove that R and U were really dispatched, which
        // gives the missing reset event below its meaning.
        EXPECT_EQ(fresh.calls.matching("DefWindowProcA 0x0100").size(), 2u) << "the keys reached WindowProc";
        EXPECT_EQ(std::count(fake::script.events.begin(), fake::script.events.end(), "reset"), 0);
        EXPECT_EQ(fake::script.events.back(), "~Display") << "released before the box";
    }
}

// Without a window the box has no owner; it says what failed and the window
// system's reason, and the exit code tells the failure.
TEST_F(WinMainTest, RegistrationOrWindowFailureSaysWhyAndEndsWithAFailure) {
    struct Case {
        const char* operation;
        const char* text;
    };
    for (const Case& c : {Case{"RegisterClassExA", "Unable to register the window class\nfailure injected by the test"},
                          Case{"CreateWindowExA", "Unable to create the window\nfailure injected by the test"}}) {
        SCOPED_TRACE(c.operation);
        fake::reset();
        fake::TestPlatform fresh;
        // The injected failure also supplies the second line of the expected text; the first line
        // is WinMain's own and names the step that failed.
        fresh.faults.inject(c.operation, E_FAIL);
        EXPECT_EQ(WinMain(fresh, nullptr, nullptr, "", SW_SHOWNORMAL), 1);
        ASSERT_EQ(fresh.windows.messageBoxes().size(), 1u);
        EXPECT_EQ(fresh.windows.messageBoxes()[0].owner, nullptr);
        EXPECT_EQ(fresh.windows.messageBoxes()[0].caption, "Error");
        EXPECT_EQ(fresh.windows.messageBoxes()[0].text, c.text);
        EXPECT_TRUE(fake::script.events.empty()) << "no Machine is built";
        EXPECT_EQ(fresh.windows.cursorShowCount(), 0);
    }
}

}  // namespace
