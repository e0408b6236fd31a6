// The quick slot's files: one slot per ROM set even when two sets' folders
// share a name, the slot of earlier versions loaded only for a state of the
// running set and never written, and the temporaries a cut-off save left
// cleared by the next save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/state_keys.h"
#include "board/rom_set_fixture.h"
#include "state/machine_state.h"
#include "files/replacing_file.h"
#include "state/quick_slot.h"
#include "state_test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Expected tags from zlib.crc32 over the nine values packed little-endian.
TEST(QuickSlotName, NamedAfterTheSetAndTheCrcOfItsIdentityAsAStateRecordsIt) {
    struct Case {
        state::RomSetIdentity identity;
        const char* tag;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, "6AB6B2D5"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "0EB5F666"},
        {{~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u}, "19990159"},
    };
    for (const Case& c : cases) EXPECT_EQ(state::identityTag(c.identity), c.tag);
    EXPECT_EQ(state::quickSlotPath("/data/kelvoran", "/games/Zentomax.ZIP", cases[1].identity),
              fs::path("/data/kelvoran/Zentomax-0EB5F666.state"));
}

class QuickSlotFiles : public testing::Test {
protected:
    void SetUp() override {
        slots = fs::path(testing::TempDir()) / ("kelvoran_quick_slot_" + std::to_string(getpid()));
        fs::remove_all(slots);
        fs::create_directories(slots);
        quickSlotSettings().directory = slots;
        quickSlotSettings().messages = &messages;
        quickSlotSettings().romSet = "/sets/game/roms";
    }
    void TearDown() override {
        quickSlotSettings() = {};
        fs::remove_all(slots);
    }

    // Where F5 puts this machine's state, named from the state's own record.
    fs::path ownSlot(const Machine& machine) const {
        return state::quickSlotPath(slots, quickSlotSettings().romSet,
                                    state::recordedRomSet(saveMachineState(machine)).value());
    }

    fs::path slots;
    std::ostringstream messages;
};

TEST_F(QuickSlotFiles, TwoSetsInFoldersOfOneNameKeepTheirOwnSlots) {
    std::vector<uint8_t> gameState;
    fs::path gameSlot;
    {
        RunningMachine game(KELVORAN_DEMO_ROM_DIR);
        game.run(5);
        ASSERT_TRUE(saveQuickSlot(*game.machine, nullptr)) << messages.str();
        gameState = saveMachineState(*game.machine);
        gameSlot = ownSlot(*game.machine);
    }
    RomSetFixture otherSet;
    RunningMachine other(otherSet.path());
    quickSlotSettings().romSet = "/sets/demo/roms";
    ASSERT_TRUE(saveQuickSlot(*other.machine, nullptr)) << messages.str();
    const fs::path otherSlot = ownSlot(*other.machine);

    EXPECT_NE(otherSlot, gameSlot);
    EXPECT_EQ(contentOf(gameSlot), gameState) << "the other set's save replaced this one";
    EXPECT_EQ(contentOf(otherSlot), saveMachineState(*other.machine));
    EXPECT_TRUE(loadQuickSlot(*other.machine, nullptr)) << messages.str();
}

// F8 takes the set's own slot; while there is none, the slot of earlier
// versions ("roms.state") when it holds a state of the running set. F5 writes
// the own slot and leaves the old one as it was.
TEST_F(QuickSlotFiles, TheSlotOfEarlierVersionsIsLoadedOnlyForTheRunningSet) {
    enum class From { own, old, nothing };
    struct Case {
        const char* what;
        bool ownSlot;
        bool oldSlotOfThisSet;
        From loaded;
    };
    const Case cases[] = {
        {"only the old slot, of this set", false, true, From::old},
        {"only the old slot, of another set of the name", false, false, From::nothing},
        {"both slots", true, true, From::own},
    };
    RunningMachine game(KELVORAN_DEMO_ROM_DIR);
    game.run(3);
    const std::vector<uint8_t> early = saveMachineState(*game.machine);
    game.run(3);
    const std::vector<uint8_t> later = saveMachineState(*game.machine);
    std::vector<uint8_t> ofAnotherSet = early;
    ofAnotherSet[state::kRomSetOffset] ^= 0x01;
    resealState(ofAnotherSet);
    const fs::path own = ownSlot(*game.machine);
    const fs::path old = slots / "roms.state";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(own);
        if (c.ownSlot) writeFile(own, later);
        writeFile(old, c.oldSlotOfThisSet ? early : ofAnotherSet);
        game.run(3);
        const std::vector<uint8_t> before = saveMachineState(*game.machine);
        messages.str("");

        EXPECT_EQ(loadQuickSlot(*game.machine, nullptr), c.loaded != From::nothing) << messages.str();
        const std::vector<uint8_t> after = saveMachineState(*game.machine);
        switch (c.loaded) {
        case From::own:
            EXPECT_EQ(after, later);
            EXPECT_NE(messages.str().find("state loaded from " + own.string()), std::string::npos) << messages.str();
            break;
        case From::old:
            EXPECT_EQ(after, early);
            EXPECT_NE(messages.str().find("state loaded from " + old.string()), std::string::npos) << messages.str();
            break;
        case From::nothing:
            EXPECT_EQ(after, before);
            EXPECT_NE(messages.str().find("state not loaded: cannot open " + own.string()), std::string::npos)
                << messages.str();
            break;
        }

        const std::vector<uint8_t> oldBefore = contentOf(old);
        ASSERT_TRUE(saveQuickSlot(*game.machine, nullptr)) << messages.str();
        EXPECT_EQ(contentOf(own), after);
        EXPECT_EQ(contentOf(old), oldBefore);
    }
}

// A save cut off before its rename leaves a hidden temporary beside the slot;
// the next save to that slot clears those whose process is gone.
TEST_F(QuickSlotFiles, ASaveClearsTheTemporariesACutOffSaveToItsSlotLeft) {
    RunningMachine game(KELVORAN_DEMO_ROM_DIR);
    const fs::path own = ownSlot(*game.machine);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const fs::path stale = files::temporaryNameFor(own.string(), gone);
    const fs::path kept[] = {
        files::temporaryNameFor(own.string(), getppid()),                     // its writer still runs
        files::temporaryNameFor((slots / "roms-00000000.state").string(), gone),  // another set's
    };
    writeFile(stale, {1, 2, 3});
    for (const fs::path& path : kept) writeFile(path, {1, 2, 3});

    ASSERT_TRUE(saveQuickSlot(*game.machine, nullptr)) << messages.str();
    EXPECT_FALSE(fs::exists(stale));
    for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(contentOf(own), saveMachineState(*game.machine));
}

}  // namespace
