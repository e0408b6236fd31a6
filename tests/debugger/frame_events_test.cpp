// What the debugger records of each frame on the bus, on a small program of
// our own whose instructions' cycles are known: its writes to the sound,
// sprite and video registers and the interrupt's, each at the cycle its
// instruction began at with that instruction's address; the interrupt taken
// at the frame's end, and refused at the next one's; the bytes it read,
// wrote and ran, and those it never touched.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/cpu_driver.h"
#include "cpu/cpu.h"
#include "debugger/debugger.h"
#include "debugger/frame_events.h"

namespace {

namespace fs = std::filesystem;

// Each instruction's first cycle in the frame, from its cost, in the comment.
const char* const kProgram =
    "        org 0\n"
    "        di\n"                  // 0    (4)
    "        ld sp,0x4F00\n"        // 4    (10)
    "        im 1\n"                // 14   (8)
    "        ld a,0x0F\n"           // 22   (7)
    "        ld (0x5055),a\n"       // 29   (13) voice 0's volume
    "        ld hl,0x4123\n"        // 42   (10)
    "        ld (hl),0x55\n"        // 52   (10) video memory
    "        ld (0xC124),a\n"       // 62   (13) its mirror
    "        ld (0x4FF3),a\n"       // 75   (13) sprite 1's colour
    "        ld (0x5063),a\n"       // 88   (13) sprite 1's second coordinate
    "        ld (0x4E00),a\n"       // 101  (13) work RAM: not an event
    "        ld a,(0x4E10)\n"       // 114  (13)
    "        xor a\n"               // 127  (4)
    "        out (0),a\n"           // 131  (11) the interrupt's vector
    "        ld (0x5000),a\n"       // 142  (13) arms the interrupt
    "        ei\n"                  // 155  (4)
    "wait:   halt\n"                // 159
    "        jr wait\n"
    "        ds 0x38-$\n"
    "handler: ld (0x5056),a\n"      // the next frame's cycle 0: voice 1's frequency
    "        ld (0x5000),a\n"       // 13: armed again, but never returned from
    "stay:   jr stay\n";

class FrameEventsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvoran-events-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::ofstream(folder / "program.asm") << kProgram;
        const std::string command = "cd '" + folder.string() + "' && '" + std::string(Z80ASM_PATH) +
                                    "' -o program.bin program.asm";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream bin(folder / "program.bin", std::ios::binary);
        program.assign(std::istreambuf_iterator<char>(bin), std::istreambuf_iterator<char>());
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    std::vector<char> program;
};

TEST_F(FrameEventsTest, EachWriteAtItsInstructionsCycleAndTheInterruptAtTheFramesEnd) {
    Board board(KELVORAN_GAME_ROM_DIR);
    std::copy(program.begin(), program.end(), board.memory);
    CpuDriver driver(&board);
    Debugger debugger(driver, board.memory);
    debugger.attach([&debugger](const StopEvent&) { debugger.resumeFree(); });
    driver.runSlice();
    driver.runSlice();
    driver.runSlice();  // ends the second frame: its interrupt is told

    using K = BusEventKind;
    using A = BusEventAction;
    struct Expected {
        K kind;
        A action;
        uint16_t address;
        uint8_t value;
        uint16_t pc;
        int32_t cycle;
    };
    const std::vector<Expected> first = {
        {K::Sound, A::MemoryWrite, 0x5055, 0x0F, 0x0008, 29},
        {K::Video, A::MemoryWrite, 0x4123, 0x55, 0x000E, 52},
        {K::Video, A::MemoryWrite, 0xC124, 0x0F, 0x0010, 62},
        {K::Sprite, A::MemoryWrite, 0x4FF3, 0x0F, 0x0013, 75},
        {K::Sprite, A::MemoryWrite, 0x5063, 0x0F, 0x0016, 88},
        {K::Interrupt, A::PortWrite, 0x00, 0x00, 0x0020, 131},
        {K::Interrupt, A::MemoryWrite, 0x5000, 0x00, 0x0022, 142},
        {K::Interrupt, A::InterruptTaken, 0x0038, 0x00, 0x0027, kCyclesPerFrame},
    };
    const std::vector<Expected> second = {
        {K::Sound, A::MemoryWrite, 0x5056, 0x00, 0x0038, 0},
        {K::Interrupt, A::MemoryWrite, 0x5000, 0x00, 0x003B, 13},
        {K::Interrupt, A::InterruptRefused, 0x0000, 0x00, 0x003E, kCyclesPerFrame},
    };
    // The frame under way is the third; the two before it are whole.
    const FrameEventList* third = debugger.events().current();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->frame, 2);
    EXPECT_FALSE(third->whole);
    const FrameEventList* last = debugger.events().lastWhole();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->frame, 1);
    const std::pair<int64_t, const std::vector<Expected>*> frames[] = {{0, &first}, {1, &second}};
    for (const auto& [frame, expected] : frames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const FrameEventList* list = debugger.events().frameNumbered(frame);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->whole);
        ASSERT_EQ(list->events.size(), expected->size());
        for (size_t k = 0; k < expected->size(); ++k) {
            const BusEvent& e = list->events[k];
            const Expected& x = (*expected)[k];
            SCOPED_TRACE(busEventText(e));
            EXPECT_EQ(e.kind, x.kind);
            EXPECT_EQ(e.action, x.action);
            EXPECT_EQ(e.address, x.address);
            EXPECT_EQ(e.value, x.value);
            EXPECT_EQ(e.pc, x.pc);
            EXPECT_EQ(e.cycle, x.cycle);
        }
    }

    // The latest touch of each byte: the work RAM written and read, the
    // instructions' bytes run (an operand's too), the rest never touched.
    const MemoryTouches& touches = debugger.touches();
    EXPECT_EQ(touches.latest(0x4E00), Touch::Write);
    EXPECT_EQ(touches.latest(0x4E10), Touch::Read);
    EXPECT_EQ(touches.latest(0x0005), Touch::Run);  // ld sp,0x4F00's last byte
    EXPECT_EQ(touches.frameOf(0x0005), 0);
    EXPECT_EQ(touches.latest(0x0038), Touch::Run);
    EXPECT_EQ(touches.frameOf(0x0038), 1);
    EXPECT_EQ(touches.latest(0x4E01), Touch::None);
    EXPECT_EQ(touches.latest(0x2000), Touch::None);
    // The handler's return address, pushed by the interrupt outside the CPU's run, is not seen.
    EXPECT_EQ(touches.latest(0x4EFF), Touch::None);
    debugger.detach();
    driver.runSlice();
}

}  // namespace
