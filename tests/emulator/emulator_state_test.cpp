// Save states through the Emulator, as a libretro frontend uses them for its
// save slots, rewind, run-ahead and netplay: a loaded state runs on exactly
// as the unbroken run does, a bad buffer changes nothing, and the bytes and
// their size depend on the machine alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emulator/emulator.h"

namespace {

struct Hold {
    int from, to;
    bool FrameInputs::*input;
};

// The demo moves its ship on the joystick and plays notes on buttons 1 and 2,
// so a state taken mid-note carries the mixer in the middle of a voice buffer.
const Hold kHolds[] = {
    {5, 30, &FrameInputs::right}, {20, 40, &FrameInputs::down},  {45, 60, &FrameInputs::left},
    {75, 88, &FrameInputs::button1}, {84, 100, &FrameInputs::button2}, {105, 110, &FrameInputs::button3},
};
constexpr int kFrames = 120;

FrameInputs inputsOf(int frame) {
    FrameInputs inputs;
    for (const Hold& hold : kHolds) inputs.*hold.input = hold.from <= frame && frame < hold.to;
    return inputs;
}

struct Frame {
    std::vector<uint32_t> picture;
    std::vector<int16_t> sound;
    bool operator==(const Frame&) const = default;
};

Frame runFrame(Emulator& emulator, int frame) {
    emulator.setInputs(inputsOf(frame));
    emulator.runFrame();
    return {{emulator.picture(), emulator.picture() + Emulator::kPictureWidth * Emulator::kPictureHeight},
            {emulator.sound(), emulator.sound() + Emulator::kSamplesPerFrame}};
}

std::unique_ptr<Emulator> openDemo() {
    std::string error;
    auto emulator = Emulator::open(KELVORAN_DEMO_ROM_DIR, &error);
    EXPECT_NE(emulator, nullptr) << error;
    return emulator;
}

// Where two states first differ (the whole vectors printed tell nothing).
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return "byte " + std::to_string(i);
    return "";
}

bool silent(const std::vector<int16_t>& sound) {
    for (int16_t sample : sound)
        if (sample != sound[0]) return false;
    return true;
}

TEST(EmulatorState, LoadedStateRunsOnAsTheUnbrokenRunPictureAndSound) {
    auto emulator = openDemo();
    ASSERT_NE(emulator, nullptr);
    const int savePoints[] = {0, 22, 80, 93};  // before any frame, moving, mid-note, between notes
    std::vector<std::vector<uint8_t>> states(std::size(savePoints));
    std::vector<Frame> unbroken;
    size_t next = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (next < std::size(savePoints) && savePoints[next] == frame) states[next++] = emulator->saveState();
        unbroken.push_back(runFrame(*emulator, frame));
    }
    ASSERT_FALSE(silent(unbroken[80].sound)) << "no note at the mid-note save point: the test shows little";

    for (size_t k = 0; k < std::size(savePoints); ++k) {
        SCOPED_TRACE("state saved before frame " + std::to_string(savePoints[k]));
        // The machine is elsewhere (after the run, then a reset) when the state comes back.
        emulator->reset();
        runFrame(*emulator, 0);
        std::string reason;
        ASSERT_TRUE(emulator->loadState(states[k].data(), states[k].size(), &reason)) << reason;
        for (int frame = savePoints[k]; frame < kFrames; ++frame) {
            const Frame after = runFrame(*emulator, frame);
            ASSERT_EQ(after.picture, unbroken[frame].picture) << "picture of frame " << frame;
            ASSERT_EQ(after.sound, unbroken[frame].sound) << "sound of frame " << frame;
        }
    }
}

TEST(EmulatorState, BadBuffersAreRefusedAndTheMachineIsUntouched) {
    auto emulator = openDemo();
    ASSERT_NE(emulator, nullptr);
    for (int frame = 0; frame < 82; ++frame) runFrame(*emulator, frame);
    const std::vector<uint8_t> good = emulator->saveState();
    // A state of another moment, which the bad buffers are made from.
    for (int frame = 82; frame < 95; ++frame) runFrame(*emulator, frame);
    const std::vector<uint8_t> other = emulator->saveState();
    ASSERT_NE(other, good);

    struct Case {
        const char* name;
        std::vector<uint8_t> (*spoil)(std::vector<uint8_t>);
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }},
        {"one byte short", [](std::vector<uint8_t> s) { s.pop_back(); return s; }},
        {"half", [](std::vector<uint8_t> s) { s.resize(s.size() / 2); return s; }},
        {"one byte more", [](std::vector<uint8_t> s) { s.push_back(0); return s; }},
        {"wrong magic", [](std::vector<uint8_t> s) { s[0] ^= 0x20; return s; }},
        {"bit flipped in the header", [](std::vector<uint8_t> s) { s[9] ^= 0x01; return s; }},
        {"bit flipped in memory", [](std::vector<uint8_t> s) { s[s.size() / 2] ^= 0x10; return s; }},
        {"bit flipped in the check sum", [](std::vector<uint8_t> s) { s.back() ^= 0x80; return s; }},
        {"all zero", [](std::vector<uint8_t> s) { std::fill(s.begin(), s.end(), 0); return s; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bad = c.spoil(other);
        std::string reason;
        EXPECT_FALSE(emulator->loadState(bad.data(), bad.size(), &reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(difference(emulator->saveState(), other), "") << "a refused state changed the machine";
    }
    std::string reason;
    EXPECT_FALSE(emulator->loadState(nullptr, other.size(), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(difference(emulator->saveState(), other), "");

    // After all the refusals the good state still loads and runs on as before.
    ASSERT_TRUE(emulator->loadState(good.data(), good.size(), &reason)) << reason;
    EXPECT_EQ(difference(emulator->saveState(), good), "");
}

TEST(EmulatorState, BytesAndSizeDependOnTheMachineAlone) {
    std::vector<std::vector<uint8_t>> firstRun;
    {
        auto emulator = openDemo();
        ASSERT_NE(emulator, nullptr);
        const size_t size = emulator->stateSize();
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame % 20 == 0 || frame == 80) {
                std::vector<uint8_t> state = emulator->saveState();
                EXPECT_EQ(state.size(), size) << "frame " << frame;
                EXPECT_EQ(difference(emulator->saveState(), state), "") << "saving twice, frame " << frame;
                // Loading a state and saving again gives the same bytes.
                std::string reason;
                ASSERT_TRUE(emulator->loadState(state.data(), state.size(), &reason)) << reason;
                EXPECT_EQ(difference(emulator->saveState(), state), "") << "frame " << frame;
                firstRun.push_back(std::move(state));
            }
            runFrame(*emulator, frame);
        }
        EXPECT_EQ(emulator->stateSize(), size);
    }
    // Content opened again in the same process (a frontend's second load, a
    // netplay peer's fresh start) gives the same bytes.
    auto emulator = openDemo();
    ASSERT_NE(emulator, nullptr);
    size_t k = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame % 20 == 0 || frame == 80) {
            EXPECT_EQ(difference(emulator->saveState(), firstRun[k]), "") << "frame " << frame;
            ++k;
        }
        runFrame(*emulator, frame);
    }
}

}  // namespace
