// The state format on a running machine: a state loaded back gives the very
// machine it was taken from; every refusal names its reason and leaves the
// machine exactly as it was; all states of the build have one size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "board/board.h"
#include "platform/soft/soft_sound_channel.h"
#include "state/machine_state.h"
#include "state_test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDemoRoms = KELVORAN_DEMO_ROM_DIR;

// The demo ROM set with one byte of the tile ROM changed: another ROM set.
fs::path makeOtherRomSet() {
    // One folder per test process: ctest may run this suite's tests side by side.
    const fs::path dir = fs::path(testing::TempDir()) / ("kelvoran_state_other_roms_" + std::to_string(getpid()));
    // A folder left by an earlier process with the same id would make the copy fail on files that
    // already exist.
    fs::remove_all(dir);
    fs::copy(kDemoRoms, dir);
    std::fstream tiles(dir / "zentomax.5e", std::ios::in | std::ios::out | std::ios::binary);
    tiles.seekg(100);
    // XOR with a nonzero mask changes the byte whatever it holds, and the file keeps its size, so
    // only the content differs. Reading moved the position on, so it is set back to 100 before
    // writing.
    const char byte = static_cast<char>(tiles.get() ^ 0x5A);
    tiles.seekp(100);
    tiles.put(byte);
    return dir;
}

class MachineStateTest : public testing::Test {
protected:
    // Built once for the suite, as the tests only read it; it is held by pointer and freed in
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        RunningMachine other(makeOtherRomSet());
        other.run(5);
        otherRomSetState = new std::vector<uint8_t>(saveMachineState(*other.machine));
    }
    static void TearDownTestSuite() { delete otherRomSetState; }

    void SetUp() override {
        // The order gives a test three different points: the state at power-on, the state after
        // run(40), and a live machine that has moved past it, so that a load has something to
        // undo.
        machine_.emplace(kDemoRoms);
        powerOnState = saveMachineState(*machine());
        machine_->run(40);
        state = saveMachineState(*machine());
        machine_->run(7);  // the machine moves on from the state
    }

    Machine* machine() { return machine_->machine.get(); }
    std::vector<uint8_t> dirtyMarks() {
        return std::vector<uint8_t>(machine()->board->dirtyMemory, machine()->board->dirtyMemory + 1024);
    }

    static std::vector<uint8_t>* otherRomSetState;
    std::optional<RunningMachine> machine_;
    std::vector<uint8_t> powerOnState;
    std::vector<uint8_t> state;
};

std::vector<uint8_t>* MachineStateTest::otherRomSetState = nullptr;

TEST_F(MachineStateTest, EveryStateOfTheBuildHasOneSize) {
    EXPECT_EQ(state.size(), machineStateSize(*machine()));
    EXPECT_EQ(powerOnState.size(), state.size());
    EXPECT_EQ(otherRomSetState->size(), state.size());
}

TEST_F(MachineStateTest, LoadGivesBackTheMachineItWasTakenFromAndRedrawsEveryCell) {
    // Without this difference the comparison after the load would pass even if loading did
    // nothing.
    ASSERT_NE(saveMachineState(*machine()), state);
    std::string reason;
    ASSERT_TRUE(loadMachineState(*machine(), state.data(), state.size(), &reason)) << reason;
    EXPECT_EQ(saveMachineState(*machine()), state);
    EXPECT_EQ(dirtyMarks(), std::vector<uint8_t>(1024, 1));
}

TEST_F(MachineStateTest, SectionsOfALaterMinorVersionAreSkipped) {
    std::vector<uint8_t> later = state;
    // A section is a four-byte tag, a four-byte little-endian length and the payload, here 3
    // bytes, 11 in all. It goes in right after the header, so the loader has to step over it to
    // reach the sections it knows.
    const uint8_t extra[] = {'N', 'E', 'X', 'T', 3, 0, 0, 0, 1, 2, 3};
    later.insert(later.begin() + state::kHeaderSize, std::begin(extra), std::end(extra));
    later[state::kHeaderSize - 4] += 1;  // one section more
    later[state::kMajorVersionOffset + 2] = 7;  // minor version
    // The edits change bytes covered by the CRC, so it has to be renewed after them or the load
    // would be refused as corrupt.
    resealState(later);
    std::string reason;
    ASSERT_TRUE(loadMachineState(*machine(), later.data(), later.size(), &reason)) << reason;
    EXPECT_EQ(saveMachineState(*machine()), state);
}

TEST_F(MachineStateTest, RefusedStatesNameTheReasonAndLeaveTheMachineAlone) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Works on a copy, so cases do not affect each other. Without resealing the old CRC stays,
    // which lets a case test the CRC check itself.
    auto edited = [&](auto edit, bool reseal = true) {
        std::vector<uint8_t> bytes = state;
        edit(bytes);
        if (reseal) resealState(bytes);
        return bytes;
    };
    const size_t memory = sectionPayload(state, "MEM ");
    const size_t sound = sectionPayload(state, "SND ");
    ASSERT_NE(memory, 0u);
    ASSERT_NE(sound, 0u);
    // The byte at sound - 4 is the low byte of the section's length, just before its payload.
    // Waveform numbers run from 0 to 7, so 9 is out of range. Reasons are matched as substrings,
    // so a plain "corrupt" also accepts a longer message.
    const Case cases[] = {
        {"truncated by one byte", std::vector<uint8_t>(state.begin(), state.end() - 1), "truncated"},
        {"header only", std::vector<uint8_t>(state.begin(), state.begin() + 40), "truncated"},
        {"empty", {}, "truncated"},
        {"flipped byte in memory", edited([&](auto& b) { b[memory + 0x4C00] ^= 0x10; }, false),
         "corrupt (CRC mismatch)"},
        {"flipped CRC", edited([&](auto& b) { b.back() ^= 1; }, false), "corrupt (CRC mismatch)"},
        {"bytes after the end", edited([&](auto& b) { b.push_back(0); }, false), "corrupt"},
        {"other version", edited([&](auto& b) { b[state::kMajorVersionOffset] = 2; }),
         "format version 2, this build reads 1"},
        {"other ROM set", *otherRomSetState, "taken from another ROM set (zentomax.5e differs)"},
        {"not a state", std::vector<uint8_t>(state.size(), 'x'), "not a Kelvoran state"},
        // Sealed with a good CRC: what only the section checks can find, after
        // earlier sections have already been read.
        {"waveform out of range", edited([&](auto& b) { b[sound + 1 + 8] = 9; }), "corrupt (sound registers"},
        {"section length wrong", edited([&](auto& b) { b[sound - 4] = 36; }), "corrupt (section 'SND ' has"},
        {"section count short", edited([&](auto& b) { b[state::kHeaderSize - 4] -= 1; }), "corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, as all cases run on the same machine. The dirty marks are
        // checked as well, since a successful load sets them all.
        const std::vector<uint8_t> before = saveMachineState(*machine());
        const std::vector<uint8_t> marks = dirtyMarks();
        std::string reason;
        EXPECT_FALSE(loadMachineState(*machine(), c.bytes.data(), c.bytes.size(), &reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(saveMachineState(*machine()), before);
        EXPECT_EQ(dirtyMarks(), marks);
    }
}

// A backend that cannot carry a buffer's playback over (states without the
// mixer's records, loaded where they cannot be put back).
class NoPlaybackPlatform : public platform::HeadlessPlatform {
public:
    // Both directions fail: a state saved here has no playback to carry, and a load could not put
    // one back.
    bool getSoundBufferPlayback(platform::IDirectSoundBuffer*, platform::SoundBufferPlayback*) override { return false; }
    bool setSoundBufferPlayback(platform::IDirectSoundBuffer*, const platform::SoundBufferPlayback&) override {
        return false;
    }
};

TEST(MachineStateWithoutPlayback, VoicesFollowTheirRegistersAgainFromTheNextFrame) {
    RunningMachine demo(kDemoRoms, std::make_unique<NoPlaybackPlatform>());
    demo.run(100);
    const std::vector<uint8_t> state = saveMachineState(*demo.machine);
    demo.run(37);  // the melody has moved to other notes
    std::string reason;
    ASSERT_TRUE(loadMachineState(*demo.machine, state.data(), state.size(), &reason)) << reason;
    // One run lets the voice update act on the loaded registers. That update makes calls only for
    // changed values, so values remembered from other notes must not hide a difference from the
    // buffers.
    demo.run(1);
    const Board& board = *demo.machine->board;
    int sounding = 0;
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        const platform::SoftSoundChannel& channel = *demo.platform.sound().channel(v);
        const int32_t frequency = board.voices.frequency[v];
        const int32_t volume = board.voices.volume[v];
        ASSERT_EQ(channel.playing(), board.soundEnabled && frequency != 0);
        if (!channel.playing()) continue;
        ++sounding;
        EXPECT_EQ(channel.rate(), static_cast<uint32_t>(3 * frequency));
        EXPECT_EQ(channel.volume(), volume == 0 ? -10000 : -16 * volume);
    }
    // Silent voices are skipped in the loop, so without this the test could pass with no rate or
    // volume compared.
    EXPECT_GT(sounding, 0);
}

}  // namespace
