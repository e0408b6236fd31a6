// The Emulator, the interface every frontend drives: opening and its failures,
// frames against the Machine run directly on the headless backend, the input
// bits, the CPU reset.
#include "emulator/emulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_map.h"
#include "board/board.h"
#include "board/board_load_failure.h"
#include "board/rom_set_fixture.h"
#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/soft/soft_direct_draw.h"
#include "platform/soft/soft_sound_system.h"

using namespace platform;

namespace {

TEST(EmulatorOpen, AFailedSetGivesTheBoardsMessageAndNoEmulator) {
    struct Case {
        const char* name;
        void (*spoil)(RomSetFixture&);
    };
    const Case cases[] = {
        {"missing program ROM", [](RomSetFixture& r) { r.remove("zentomax.6j"); }},
        {"short sprite ROM", [](RomSetFixture& r) { r.shorten("zentomax.5f", 1); }},
        {"missing colour PROM", [](RomSetFixture& r) { r.remove("82s126.4a"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RomSetFixture roms;
        c.spoil(roms);
        std::string expected = boardLoadFailure(roms.path());
        ASSERT_FALSE(expected.empty());
        std::string error;
        EXPECT_EQ(Emulator::open(roms.path(), &error), nullptr);
        EXPECT_EQ(error, expected);
    }
    // A failed open leaves the way clear for the next one.
    RomSetFixture roms;
    std::string error;
    EXPECT_NE(Emulator::open(roms.path(), &error), nullptr) << error;
}

TEST(EmulatorOpen, OneAtATimeSinceTheCpuCoreIsOnePerProcess) {
    RomSetFixture roms;
    std::string error;
    auto first = Emulator::open(roms.path(), &error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(Emulator::open(roms.path(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    first.reset();
    EXPECT_NE(Emulator::open(roms.path(), &error), nullptr) << error;
}

// The same frames on the Machine itself, driven the way the headless runner
// drives it: keys into the board's memory, the counter moved on, the frame,
// then the frame's sound.
class ReferenceMachine {
public:
    explicit ReferenceMachine(const char* romDirectory) {
        platform_.calls().setEnabled(false);
        platform_.counter().setAutoAdvance(1);
        machine_ = std::make_unique<Machine>(platform_, reinterpret_cast<HWND>(0x10), romDirectory);
    }

    // The key as the program's default bindings take it.
    void press(WPARAM key, bool down) {
        static const input::InputMap keys = input::InputMap::defaults();
        input::applyBoardInput(machine_->board->memory, *keys.controlForKey(key), down);
    }

    void runFrame() {
        platform_.counter().advance(platform_.counter().frequency() / 60);
        machine_->runFrame();
        sound_.resize(Emulator::kSamplesPerFrame);
        platform_.sound().render(sound_.data(), sound_.size());
    }

    uint32_t pixel(int x, int y) {
        const PALETTEENTRY& c = platform_.screen().palette()[platform_.screen().pixel(x, y)];
        return static_cast<uint32_t>(c.peRed) << 16 | c.peGreen << 8 | c.peBlue;
    }
    const std::vector<int16_t>& sound() const { return sound_; }

private:
    HeadlessPlatform platform_;
    std::unique_ptr<Machine> machine_;
    std::vector<int16_t> sound_;
};

struct Hold {
    int from, to;
    bool FrameInputs::*input;
    WPARAM key;
};

// The demo moves a ship with the joystick, plays notes on buttons 1 and 2 and
// changes a colour on 3, so every input shows in the picture or the sound.
const Hold kHolds[] = {
    {5, 30, &FrameInputs::right, VK_RIGHT}, {20, 40, &FrameInputs::down, VK_DOWN},
    {45, 60, &FrameInputs::left, VK_LEFT},  {50, 70, &FrameInputs::up, VK_UP},
    {75, 85, &FrameInputs::button1, '1'},   {90, 100, &FrameInputs::button2, '2'},
    {105, 110, &FrameInputs::button3, '3'},
};
constexpr int kFrames = 120;

bool heldIn(const Hold& hold, int frame) { return hold.from <= frame && frame < hold.to; }

TEST(EmulatorFrames, PictureAndSoundEqualTheMachinesFrameByFrameWithInputs) {
    // One machine at a time (the CPU core is process-wide): the Emulator's
    // frames first, then the reference's.
    std::vector<std::vector<uint32_t>> pictures;
    std::vector<std::vector<int16_t>> sounds;
    {
        std::string error;
        auto emulator = Emulator::open(KELVORAN_DEMO_ROM_DIR, &error);
        ASSERT_NE(emulator, nullptr) << error;
        for (int frame = 0; frame < kFrames; ++frame) {
            FrameInputs inputs;
            for (const Hold& hold : kHolds) inputs.*hold.input = heldIn(hold, frame);
            emulator->setInputs(inputs);
            emulator->runFrame();
            pictures.emplace_back(emulator->picture(),
                                  emulator->picture() + Emulator::kPictureWidth * Emulator::kPictureHeight);
            sounds.emplace_back(emulator->sound(), emulator->sound() + Emulator::kSamplesPerFrame);
        }
        EXPECT_EQ(emulator->framesRun(), static_cast<uint64_t>(kFrames));
    }

    ReferenceMachine reference(KELVORAN_DEMO_ROM_DIR);
    int picturesChanging = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (const Hold& hold : kHolds) reference.press(hold.key, heldIn(hold, frame));
        reference.runFrame();
        int wrong = 0;
        for (int y = 0; y < Emulator::kPictureHeight; ++y)
            for (int x = 0; x < Emulator::kPictureWidth; ++x)
                wrong += pictures[frame][y * Emulator::kPictureWidth + x] != reference.pixel(x, y);
        ASSERT_EQ(wrong, 0) << "pixels differing in frame " << frame;
        ASSERT_EQ(sounds[frame], reference.sound()) << "sound of frame " << frame;
        if (frame > 0) picturesChanging += pictures[frame] != pictures[frame - 1];
    }
    EXPECT_GT(picturesChanging, kFrames / 2) << "the demo's picture hardly moved: the comparison shows little";
}

TEST(EmulatorInputs, EachInputHoldsItsActiveLowBitUntilChanged) {
    RomSetFixture roms;
    std::string error;
    auto emulator = Emulator::open(roms.path(), &error);
    ASSERT_NE(emulator, nullptr) << error;
    const uint8_t idle5000 = emulator->memory()[0x5000];
    const uint8_t idle5040 = emulator->memory()[0x5040];
    struct Case {
        bool FrameInputs::*input;
        uint16_t address;
        uint8_t bit;
    };
    const Case cases[] = {
        {&FrameInputs::up, 0x5000, 0x01},      {&FrameInputs::left, 0x5000, 0x02},
        {&FrameInputs::right, 0x5000, 0x04},   {&FrameInputs::down, 0x5000, 0x08},
        {&FrameInputs::button3, 0x5000, 0x20}, {&FrameInputs::button1, 0x5040, 0x20},
        {&FrameInputs::button2, 0x5040, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address * 256 + c.bit);
        FrameInputs inputs;
        inputs.*c.input = true;
        emulator->setInputs(inputs);
        const uint8_t idle = c.address == 0x5000 ? idle5000 : idle5040;
        EXPECT_EQ(emulator->memory()[c.address], idle & ~c.bit);
        EXPECT_EQ(emulator->memory()[c.address ^ 0x0040], c.address == 0x5000 ? idle5040 : idle5000);
        emulator->setInputs(FrameInputs{});
        EXPECT_EQ(emulator->memory()[c.address], idle);
    }
}

TEST(EmulatorReset, RestartsTheProgramAndKeepsMemory) {
    RomSetFixture roms;
    // Counts its own starts at 0x4C10, then halts with interrupts off.
    roms.writeProgram({0xF3,                     // DI
                       0x3A, 0x10, 0x4C,         // LD A,(0x4C10)
                       0x3C,                     // INC A
                       0x32, 0x10, 0x4C,         // LD (0x4C10),A
                       0x76});                   // HALT
    std::string error;
    auto emulator = Emulator::open(roms.path(), &error);
    ASSERT_NE(emulator, nullptr) << error;
    emulator->runFrame();
    emulator->runFrame();
    EXPECT_EQ(emulator->memory()[0x4C10], 1);
    emulator->reset();
    emulator->runFrame();
    EXPECT_EQ(emulator->memory()[0x4C10], 2);
}

}  // namespace
