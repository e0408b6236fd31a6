// WindowProc's handling of each message and the key table, checked against a
// bit-level model of the two input bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app_platform.h"
#include "app/program_session.h"
#include "app/win_main.h"
#include "board/board.h"
#include "board/bus_handlers.h"
#include "emulator/emulator.h"
#include "machine/fake_collaborators.h"
#include "machine/machine.h"

using namespace platform;

namespace {

// Puts WindowProc on a fake platform with an Emulator opened on it. Tests send messages straight
// to WindowProc through key(), then read the outcome from board memory, the frame period, the
// platform's call log and the fakes' event list. WindowProc's arguments carry no machine or
// session, so SetUp hands these over in globals, and TearDown must clear them again for the next
// test.
class WindowProcTest : public testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        appPlatform = &platform;
        appSession = &session;
        WNDCLASSEXA windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "WINDOW_CLASS";
        platform.windows.RegisterClassExA(windowClass);
        window = platform.windows.CreateWindowExA(0, "WINDOW_CLASS", "Kelvoran", WS_POPUP, 0, 0, 640, 480, nullptr,
                                                  nullptr, nullptr, nullptr);
        std::string error;
        core = Emulator::openOn(platform, window, nullptr, &error);
        // A fatal failure here ends SetUp before core is dereferenced and skips the test body;
        // TearDown still runs, so it has to cope with a null core.
        ASSERT_NE(core, nullptr) << error;
        machine = &core->machine();
        theMachine = machine;
        session.setEmulator(core.get());
        memory = machine->board->memory;
        // Opening the emulator may leave entries behind. Clearing both logs last lets the tests
        // compare exact counts and whole lists.
        platform.calls.clear();
        fake::script.events.clear();
    }
    void TearDown() override {
        // The globals let go of the emulator before core.reset() destroys it, so none of them is
        // left dangling.
        theMachine = nullptr;
        session.setEmulator(nullptr);
        core.reset();
        appPlatform = nullptr;
        appSession = nullptr;
        fake::reset();
    }
    // The lParam is 1 for downs, ups and repeats alike, so a repeat is simply a second WM_KEYDOWN.
    LRESULT key(UINT message, WPARAM virtualKey) { return WindowProc(window, message, virtualKey, 1); }
    std::vector<std::string> defaultCalls() const { return platform.calls.matching("DefWindowProcA"); }

    fake::TestPlatform platform;
    ProgramSession session;
    HWND window = nullptr;
    std::unique_ptr<Emulator> core;
    Machine* machine = nullptr;
    uint8_t* memory = nullptr;
};

// The board's controls, as the wiring of the two input bytes.
struct Control {
    WPARAM key;
    int address;
    int bit;
};
// Active low: a press clears the bit and a release sets it. Key '3' is bit 5, so an idle 0xFF at
// 0x5000 becomes 0xDF.
const Control kControls[] = {
    {VK_UP, 0x5000, 0}, {VK_LEFT, 0x5000, 1}, {VK_RIGHT, 0x5000, 2}, {VK_DOWN, 0x5000, 3},
    {'3', 0x5000, 5},   {'1', 0x5040, 5},     {'2', 0x5040, 6},
};

// Every key code, pressed and released over bytes with assorted contents:
// only the key's own bit may change, and only in its own byte.
TEST_F(WindowProcTest, EachKeyDrivesExactlyItsOwnActiveLowBit) {
    for (WPARAM code = 0; code < 256; ++code) {
        // Escape down skips the default handling, so it would upset the total below: 255 codes, 3
        // starting values and 2 messages make 1530 calls.
        if (code == VK_ESCAPE) continue;
        for (uint8_t start : {uint8_t{0xFF}, uint8_t{0x00}, uint8_t{0x5A}}) {
            for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
                // Refilled before every message, so a release is judged alone and not as the
                // undoing of the press. No control lives at 0x5080 or 0x50C0, so those two must
                // keep the starting value.
                for (int address : {0x5000, 0x5040, 0x5080, 0x50C0}) memory[address] = start;
                key(message, code);
                for (int address : {0x5000, 0x5040, 0x5080, 0x50C0}) {
                    uint8_t expected = start;
                    // A quick load writes every board input from what is held:
                    // here nothing, as each key before went up again.
                    const bool quickLoad = code == 0x77 && message == WM_KEYDOWN;
                    for (const Control& control : kControls) {
                        // Releases every control of this byte at once: from 0x00, 0x5000 becomes
                        // 0x2F (bits 0-3 and 5) and 0x5040 becomes 0x60 (bits 5 and 6).
                        if (quickLoad && control.address == address) expected |= static_cast<uint8_t>(1 << control.bit);
                        if (control.key != code || control.address != address) continue;
                        // With Left (bit 1) and a start of 0x5A, the press gives 0x58; the release
                        // leaves 0x5A, where the bit is already set.
                        if (message == WM_KEYDOWN) expected &= static_cast<uint8_t>(~(1 << control.bit));
                        else expected |= static_cast<uint8_t>(1 << control.bit);
                    }
                    ASSERT_EQ(memory[address], expected)
                        << "key 0x" << std::hex << code << " message 0x" << message << " byte 0x" << address;
                }
            }
        }
    }
    // Each of them went on to the default handling.
    EXPECT_EQ(defaultCalls().size(), 255u * 3 * 2);
}

TEST_F(WindowProcTest, HeldKeysReadAsTheBoardSeesThem) {
    struct Case {
        std::vector<WPARAM> held;
        uint8_t at5000;
        uint8_t at5040;
    };
    // Held keys combine within a byte: '1' and '2' clear 0x20 and 0x40 of 0x5040, giving 0x9F,
    // while Down takes 0x08 from 0x5000, giving 0xF7. Keypad digits have their own key codes and
    // drive nothing.
    const Case cases[] = {
        {{'3'}, 0xDF, 0xFF},
        {{VK_UP, VK_LEFT}, 0xFC, 0xFF},
        {{'1'}, 0xFF, 0xDF},
        {{'2'}, 0xFF, 0xBF},
        {{'1', '2', VK_DOWN}, 0xF7, 0x9F},
        {{0x63 /* keypad 3 */, 0x61 /* keypad 1 */}, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        memory[0x5000] = memory[0x5040] = 0xFF;
        for (WPARAM k : c.held) key(WM_KEYDOWN, k);
        key(WM_KEYDOWN, c.held.front());  // a key repeat changes nothing
        EXPECT_EQ(memory[0x5000], c.at5000);
        EXPECT_EQ(memory[0x5040], c.at5040);
        for (WPARAM k : c.held) key(WM_KEYUP, k);
        EXPECT_EQ(memory[0x5000], 0xFF);
        EXPECT_EQ(memory[0x5040], 0xFF);
    }
}

TEST_F(WindowProcTest, ResetOnEveryDownAndTurboFollowsU) {
    key(WM_KEYDOWN, 'R');
    key(WM_KEYDOWN, 'R');  // a repeat resets again
    key(WM_KEYUP, 'R');
    EXPECT_EQ(fake::script.events, (std::vector<std::string>{"reset", "reset"}));

    key(WM_KEYUP, 'U');  // released without a press: stays normal
    EXPECT_EQ(machine->clock.framePeriod, 16666);
    key(WM_KEYDOWN, 'U');
    // The repeat matters: a handler that saved the current period on each press would now save 0
    // and could not return to 16666.
    key(WM_KEYDOWN, 'U');
    EXPECT_EQ(machine->clock.framePeriod, 0);
    key(WM_KEYUP, 'U');
    EXPECT_EQ(machine->clock.framePeriod, 16666);
    EXPECT_EQ(memory[0x5000], 0xFF);
    EXPECT_EQ(memory[0x5040], 0xFF);
    // Three R messages and four U messages, each passed on after being handled.
    EXPECT_EQ(defaultCalls().size(), 7u);
}

TEST_F(WindowProcTest, EscapeDownPostsCloseWithoutDefaultHandling) {
    EXPECT_EQ(key(WM_KEYDOWN, VK_ESCAPE), 0);
    EXPECT_TRUE(defaultCalls().empty());
    MSG message;
    // Removing the message empties the queue, so the last check also shows that releasing Escape
    // posts nothing.
    ASSERT_TRUE(platform.windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, WM_CLOSE);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
    key(WM_KEYUP, VK_ESCAPE);
    EXPECT_EQ(defaultCalls().size(), 1u);
    EXPECT_EQ(platform.windows.pendingMessages(), 0u);
}

TEST_F(WindowProcTest, KeysWithoutAMachineChangeNothing) {
    // Only the links are cut; the fixture still owns the emulator, so memory and machine stay
    // valid to read below.
    theMachine = nullptr;
    session.setEmulator(nullptr);
    for (WPARAM code : {WPARAM{VK_UP}, WPARAM{'3'}, WPARAM{'1'}, WPARAM{'R'}, WPARAM{'U'}}) {
        key(WM_KEYDOWN, code);
    }
    EXPECT_EQ(memory[0x5000], 0xFF);
    EXPECT_EQ(memory[0x5040], 0xFF);
    EXPECT_TRUE(fake::script.events.empty());
    EXPECT_EQ(machine->clock.framePeriod, 16666);
    EXPECT_EQ(defaultCalls().size(), 5u);
    key(WM_KEYDOWN, VK_ESCAPE);  // Escape still closes
    EXPECT_EQ(platform.windows.pendingMessages(), 1u);
}

TEST_F(WindowProcTest, CreatePaintDestroyAndOtherMessages) {
    EXPECT_EQ(WindowProc(window, WM_CREATE, 0, 0), 0);
    EXPECT_EQ(WindowProc(window, WM_PAINT, 0, 0), 0);
    // This is the whole log since SetUp, so it also shows that WM_CREATE made no logged call.
    EXPECT_EQ(platform.calls.entries(), (std::vector<std::string>{"BeginPaint", "EndPaint"}));
    EXPECT_EQ(WindowProc(window, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(platform.calls.entries().back(), "PostQuitMessage 0");
    // The character 'r' must not reset the machine; only the key message for 'R' does.
    WindowProc(window, WM_CHAR, 'r', 1);
    EXPECT_EQ(platform.calls.entries().back(), "DefWindowProcA 0x0102 0x0072");
    EXPECT_TRUE(fake::script.events.empty());
}

}  // namespace
