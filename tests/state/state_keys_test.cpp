// The state keys in the program, through WinMain on the headless backend: F5
// writes the quick slot, F8 brings the machine back to it, a broken slot is
// refused with the machine untouched, and the window title says what
// happened for a few seconds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/program_session.h"
#include "app/state_keys.h"
#include "app/win_main.h"
#include "board/board.h"
#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_window_system.h"
#include "recording/input_recorder.h"
#include "state/machine_state.h"
#include "state_test_support.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::vector<uint8_t> contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The idle hook acts as the player. It runs when no message is waiting, and each step either posts
// one key and returns, or counts a frame and lets the loop go on. A posted key is handled before
// the hook is called again, so a state taken just before F5 is the state that gets saved.
TEST(StateKeys, F5SavesTheQuickSlotAndF8LoadsItBack) {
    const fs::path slots = fs::path(testing::TempDir()) / ("kelvoran_state_keys_" + std::to_string(getpid()));
    fs::remove_all(slots);
    std::ostringstream messages;
    quickSlotSettings().directory = slots;
    quickSlotSettings().messages = &messages;
    const fs::path slot = state::quickSlotPath(slots, KELVORAN_DEMO_ROM_DIR, folderIdentity(KELVORAN_DEMO_ROM_DIR));

    HeadlessPlatform platform;
    platform.calls().setEnabled(false);
    platform.counter().setAutoAdvance(1000);
    HeadlessWindowSystem& windows = platform.window();
    auto title = [&] { return windows.findWindow(windows.newestWindow())->title; };

    int frames = 0;
    int step = 0;
    std::vector<uint8_t> saved, afterLoad, beforeRefusal, afterRefusal;
    std::string titleAfterSave, titleAfterRefusal, titleLater;
    windows.setIdleHook([&] {
        switch (step) {
        case 0:  // 30 frames, then F5
            if (frames == 30) {
                saved = saveMachineState(*theMachine);
                windows.postKey(WM_KEYDOWN, kSaveStateKey);
                ++step;
                return;
            }
            break;
        case 1:  // the save has happened; on for 20 frames, then F8
            // Kept from the first idle call after the save only, because the title changes back
            // after a few seconds.
            if (titleAfterSave.empty()) titleAfterSave = title();
            if (frames == 50) {
                windows.postKey(WM_KEYDOWN, kLoadStateKey);
                ++step;
                return;
            }
            break;
        case 2: {  // loaded; now a slot with one byte changed
            // Taken before another frame runs, so it can be compared byte for byte with the state
            // from before F5.
            afterLoad = saveMachineState(*theMachine);
            std::vector<uint8_t> broken = contentOf(slot);
            // One bit is enough, since the CRC stored with the state is left as it was.
            broken[broken.size() / 2] ^= 0x01;
            std::ofstream(slot, std::ios::binary).write(reinterpret_cast<const char*>(broken.data()),
                                                        static_cast<std::streamsize>(broken.size()));
            beforeRefusal = saveMachineState(*theMachine);
            windows.postKey(WM_KEYDOWN, kLoadStateKey);
            ++step;
            return;
        }
        case 3:  // refused; four seconds on, the title is back
            afterRefusal = saveMachineState(*theMachine);
            titleAfterRefusal = title();
            // Moves the counter on by four seconds' worth of ticks without waiting. Unlike the
            // steps that post a key, this one breaks out of the switch, so a frame runs and the
            // program can notice that the message's time is over.
            platform.counter().advance(4 * platform.counter().frequency());
            ++step;
            break;
        case 4:
            titleLater = title();
            windows.postKey(WM_KEYDOWN, VK_ESCAPE);
            ++step;
            return;
        default:
            return;
        }
        ++frames;  // nothing posted: the loop runs a frame
    });

    WinMain(platform, nullptr, nullptr, "", SW_SHOWNORMAL, KELVORAN_DEMO_ROM_DIR);
    quickSlotSettings() = {};

    // Shows that the whole script ran. Had it stopped early, the two states around the refusal
    // could both be empty and compare as equal.
    ASSERT_EQ(step, 5);
    // Only the size can be compared, because the script itself changed a byte in the slot file
    // after the save.
    EXPECT_EQ(contentOf(slot).size(), saved.size());
    EXPECT_EQ(afterLoad, saved);
    EXPECT_EQ(afterRefusal, beforeRefusal);
    EXPECT_EQ(titleAfterSave, std::string(kWindowTitle) + " - slot 0: state saved");
    EXPECT_EQ(titleAfterRefusal, std::string(kWindowTitle) + " - slot 0: state not loaded");
    // The plain title must be back once the time is up, with no trace of the refusal.
    EXPECT_EQ(titleLater, kWindowTitle);
    const std::string log = messages.str();
    EXPECT_NE(log.find("kelvoran: slot 0: state saved to " + slot.string()), std::string::npos) << log;
    EXPECT_NE(log.find("kelvoran: slot 0: state loaded from " + slot.string()), std::string::npos) << log;
    EXPECT_NE(log.find("corrupt (CRC mismatch)"), std::string::npos) << log;
}

}  // namespace

// A quick load in the session of the program: refused while a recording is
// written or a script plays back (the run could not be replayed), and after a
// load the board's inputs are what the player holds now, not what was held at
// the save.
struct QuickLoadCase {
    const char* name;
    bool recording;
    bool playback;
    const char* expectedMessage;
};

class QuickLoad : public testing::TestWithParam<QuickLoadCase> {};

TEST_P(QuickLoad, RefusedWhileTheRunIsScriptedElseHeldInputsComeBack) {
    const QuickLoadCase& test = GetParam();
    const fs::path slots = fs::path(testing::TempDir()) / ("kelvoran_quick_load_" + std::to_string(getpid()));
    fs::remove_all(slots);
    // The folder has to exist before the program starts, because the recording is opened in it
    // first.
    fs::create_directories(slots);
    std::ostringstream messages;
    quickSlotSettings().directory = slots;
    quickSlotSettings().messages = &messages;

    ProgramSession session;
    session.setReporter([](const std::string&) {});
    if (test.recording) {
        std::string error;
        auto recorder = InputRecorder::open((slots / "run.keys").string(), &error);
        ASSERT_NE(recorder, nullptr) << error;
        session.setRecorder(std::move(recorder));
    }
    // A script still going when F8 comes (its one line lies far ahead).
    if (test.playback) session.setPlayback({{100000, WM_KEYDOWN, '3'}});
    // The program finds its session through this global pointer. The session is a local of this
    // test, so the pointer is cleared again once WinMain has returned.
    appSession = &session;

    HeadlessPlatform platform;
    platform.calls().setEnabled(false);
    platform.counter().setAutoAdvance(1000);
    HeadlessWindowSystem& windows = platform.window();
    auto title = [&] { return windows.findWindow(windows.newestWindow())->title; };

    // The input bits are active low: a bit is 1 while its key is up and 0 while it is held. The
    // board's memory is read at this address to see what the game sees.
    constexpr uint16_t kJoystick = 0x5000;
    constexpr uint8_t kRight = 0x04;
    int frames = 0;
    int step = 0;
    std::vector<uint8_t> beforeLoad, afterLoad;
    uint8_t joystickAtSave = 0, joystickAfterLoad = 0;
    std::string titleAfterLoad;
    windows.setIdleHook([&] {
        switch (step) {
        case 0:  // 20 frames, then F5 with nothing held
            if (frames == 20) {
                // Read before F5 is posted, with no key held, so it shows the inputs that go into
                // the slot.
                joystickAtSave = theMachine->board->memory[kJoystick];
                windows.postKey(WM_KEYDOWN, kSaveStateKey);
                ++step;
                return;
            }
            break;
        case 1:  // 10 frames on, right pressed and held
            if (frames == 30) {
                // No key-up is ever posted, so right stays held across the load.
                windows.postKey(WM_KEYDOWN, VK_RIGHT);
                ++step;
                return;
            }
            break;
        case 2:  // 5 frames holding right, then F8
            if (frames == 35) {
                // Taken just before F8 is handled, so a refused load must leave exactly these
                // bytes.
                beforeLoad = saveMachineState(*theMachine);
                windows.postKey(WM_KEYDOWN, kLoadStateKey);
                ++step;
                return;
            }
            break;
        case 3:
            // Read before the next frame, so the held key must have been put back by the load
            // itself and not by a later frame.
            afterLoad = saveMachineState(*theMachine);
            joystickAfterLoad = theMachine->board->memory[kJoystick];
            titleAfterLoad = title();
            windows.postKey(WM_KEYDOWN, VK_ESCAPE);
            ++step;
            return;
        default:
            return;
        }
        ++frames;
    });

    WinMain(platform, nullptr, nullptr, "", SW_SHOWNORMAL, KELVORAN_DEMO_ROM_DIR);
    appSession = nullptr;
    quickSlotSettings() = {};

    // As in the test above, this guards against a script that stopped early and left the states
    // empty.
    ASSERT_EQ(step, 4);
    const std::string log = messages.str();
    EXPECT_NE(log.find(test.expectedMessage), std::string::npos) << log;
    if (test.recording || test.playback) {
        EXPECT_EQ(afterLoad, beforeLoad) << "a refused load changed the machine";
        EXPECT_EQ(titleAfterLoad, std::string(kWindowTitle) + " - slot 0: state not loaded");
    } else {
        // The slot is from frame 20 and this state from frame 35, so a load that really happened
        // must show a difference.
        EXPECT_NE(afterLoad, beforeLoad);
        EXPECT_EQ(titleAfterLoad, std::string(kWindowTitle) + " - slot 0: state loaded");
        EXPECT_EQ(joystickAtSave & kRight, kRight) << "right was not up at the save";
        EXPECT_EQ(joystickAfterLoad & kRight, 0) << "right is held but the load let it go";
        // Setting the bit for right again must give back the saved value: if 0xFF was saved,
        // holding right gives 0xFB, and 0xFB with 0x04 set is 0xFF.
        EXPECT_EQ(joystickAfterLoad | kRight, joystickAtSave) << "other input bits not as saved";
    }
    if (test.playback) {
        // While a script plays back, the board takes its inputs from the script, so the bit stays
        // 1 although the player holds right.
        EXPECT_EQ(joystickAfterLoad & kRight, kRight) << "the player's key drove the board during playback";
    }
}

// The last argument turns each case's name into the end of its test name, so the names must be
// unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    StateKeys, QuickLoad,
    testing::Values(QuickLoadCase{"Free", false, false, "kelvoran: slot 0: state loaded from "},
                    QuickLoadCase{"Recording", true, false, "state not loaded: not while recording (--record)"},
                    QuickLoadCase{"PlayingBack", false, true, "state not loaded: not while playing back (--playback)"}),
    [](const testing::TestParamInfo<QuickLoadCase>& info) { return std::string(info.param.name); });
