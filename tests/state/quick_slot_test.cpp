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
#include "video/png_reader.h"

#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty vector, not as an error, so a missing slot shows
// up as a failed comparison with the expected state bytes.
std::vector<uint8_t> contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next line loads or inspects it. What the path held before is cut away first.
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A PNG whose header says `width` x `height` (8-bit RGB), with one short
// data chunk: a few bytes that would take gigabytes to decode.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char* type, std::vector<uint8_t> data) {
        const uint32_t length = static_cast<uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(length >> shift));
        data.insert(data.begin(), type, type + 4);
        const uint32_t crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
        png.insert(png.end(), data.begin(), data.end());
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(crc >> shift));
    };
    std::vector<uint8_t> header;
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(value >> shift));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    std::vector<uint8_t> zeros(64, 0), packed(128);
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size()));
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

// Expected tags from zlib.crc32 over the nine values packed little-endian.
TEST(QuickSlotName, NamedAfterTheSetAndTheCrcOfItsIdentityAsAStateRecordsIt) {
    struct Case {
        state::RomSetIdentity identity;
        const char* tag;
    };
    // The values 1 to 9 all differ, so two fields packed in the wrong order would change the tag.
    // Its leading zero also pins the width: always eight upper-case hex digits, even when the CRC
    // is below 0x10000000.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, "6AB6B2D5"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "0EB5F666"},
        {{~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u}, "19990159"},
    };
    for (const Case& c : cases) EXPECT_EQ(state::identityTag(c.identity), c.tag);
    // The extension is dropped whatever its case, while the rest of the name keeps its own:
    // "Zentomax.ZIP" gives "Zentomax", then a dash and the tag.
    EXPECT_EQ(state::quickSlotPath("/data/kelvoran", "/games/Zentomax.ZIP", cases[1].identity),
              fs::path("/data/kelvoran/Zentomax-0EB5F666.state"));
    // Slot 0 keeps the name players already have; the others carry their number.
    EXPECT_EQ(state::quickSlotPath("/d", "/games/roms", cases[1].identity, 0), fs::path("/d/roms-0EB5F666.state"));
    // The number goes between the tag and the extension, so slot 9 becomes "roms-0EB5F666.9.state"
    // and cannot be taken for slot 0.
    EXPECT_EQ(state::quickSlotPath("/d", "/games/roms", cases[1].identity, 9), fs::path("/d/roms-0EB5F666.9.state"));
    // A picture has the name of its state with only the extension changed, and follows the same
    // rule of leaving out the number for slot 0.
    EXPECT_EQ(state::quickSlotPicturePath("/d", "/games/roms", cases[1].identity, 0), fs::path("/d/roms-0EB5F666.png"));
    EXPECT_EQ(state::quickSlotPicturePath("/d", "/games/roms", cases[1].identity, 3), fs::path("/d/roms-0EB5F666.3.png"));
}

// Points the program-wide quick slot settings at a fresh folder and a message buffer for each
// test, and puts them back to their defaults afterwards. The tests then call the save and load
// functions directly, without a window or key presses.
class QuickSlotFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process share the name, which is why the folder is emptied before each
        // of them.
        slots = fs::path(testing::TempDir()) / ("kelvoran_quick_slot_" + std::to_string(getpid()));
        fs::remove_all(slots);
        fs::create_directories(slots);
        quickSlotSettings().directory = slots;
        quickSlotSettings().messages = &messages;
        // This path only supplies the name "roms" for the slot files. The machines in these tests
        // are built from other folders, so it need not exist.
        quickSlotSettings().romSet = "/sets/game/roms";
    }
    void TearDown() override {
        // The settings hold a pointer to this fixture's message stream, so they must be reset
        // before the fixture goes away.
        quickSlotSettings() = {};
        fs::remove_all(slots);
    }

    // Where F5 puts this machine's state, named from the state's own record.
    fs::path ownSlot(const Machine& machine) const {
        // The result depends on the ROM set path in the settings at the time of the call, so a
        // test that changes the path must do so before asking for the slot.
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
        // The machine has not run since the save, so these are the very bytes the slot file must
        // hold. The same order, save first and take the state after, is used wherever a slot is
        // compared with a machine.
        gameState = saveMachineState(*game.machine);
        gameSlot = ownSlot(*game.machine);
    }
    RomSetFixture otherSet;
    RunningMachine other(otherSet.path());
    // The last folder is again "roms", so the two slot names can differ only in the tag taken from
    // the identity.
    quickSlotSettings().romSet = "/sets/demo/roms";
    ASSERT_TRUE(saveQuickSlot(*other.machine, nullptr)) << messages.str();
    const fs::path otherSlot = ownSlot(*other.machine);

    EXPECT_NE(otherSlot, gameSlot);
    // Checked after the second save, since that is the one that would overwrite the first set's
    // slot if the names met.
    EXPECT_EQ(contentOf(gameSlot), gameState) << "the other set's save replaced this one";
    EXPECT_EQ(contentOf(otherSlot), saveMachineState(*other.machine));
    EXPECT_TRUE(loadQuickSlot(*other.machine, nullptr)) << messages.str();
}

// F8 takes the set's own slot; while there is none, the slot of earlier
// versions ("roms.state") when it holds a state of the running set. F5 writes
// the own slot and leaves the old one as it was.
TEST_F(QuickSlotFiles, TheSlotOfEarlierVersionsIsLoadedOnlyForTheRunningSet) {
    // Which file the load must take its state from. The check on the machine and the text expected
    // in the messages both follow from it.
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
    // The two states come from different moments, after run counts 3 and 6, so the machine's
    // content after a load tells which file was read.
    const std::vector<uint8_t> early = saveMachineState(*game.machine);
    game.run(3);
    const std::vector<uint8_t> later = saveMachineState(*game.machine);
    std::vector<uint8_t> ofAnotherSet = early;
    // One changed bit in the recorded identity makes this the state of another set. It has to be
    // resealed, or the load would refuse it for its CRC and the identity check would never be
    // reached.
    ofAnotherSet[state::kRomSetOffset] ^= 0x01;
    resealState(ofAnotherSet);
    const fs::path own = ownSlot(*game.machine);
    const fs::path old = slots / "roms.state";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The save at the end of each round writes the own slot, so it must go before the next
        // round decides whether there is one.
        fs::remove(own);
        if (c.ownSlot) writeFile(own, later);
        writeFile(old, c.oldSlotOfThisSet ? early : ofAnotherSet);
        // Moves the machine off the state the last round ended on. The second round loads nothing
        // and ends at run count 6, which is also what the third round's own slot holds; without
        // this run, a load that did nothing would pass there.
        game.run(3);
        const std::vector<uint8_t> before = saveMachineState(*game.machine);
        // The messages pile up, so an earlier round's text could otherwise satisfy this round's
        // search.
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
            // With neither file usable, the message names the own slot, not the old file that was
            // passed over.
            EXPECT_NE(messages.str().find("state not loaded: cannot open " + own.string()), std::string::npos)
                << messages.str();
            break;
        }

        // Taken just before the save, so the comparison below covers the old slot both when it
        // holds this set's state and when it holds another's.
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
    // The child leaves through _exit so that it runs none of the test program's exit handlers and
    // does not flush output buffers copied from the parent.
    if (gone == 0) _exit(0);
    // Until the child is waited for, its process id still belongs to a zombie and would count as a
    // process that exists. After this the id stands for a writer that is gone.
    waitpid(gone, nullptr, 0);
    const fs::path stale = files::temporaryNameFor(own.string(), gone);
    // Each of these differs from the stale file in one respect, the first in the writer's process
    // id and the second in the slot name, so a cleanup that ignored either one would delete a file
    // it must keep.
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

// Two slots hold two moments: each loads back its own, and each has the
// picture of its moment beside it.
TEST_F(QuickSlotFiles, NumberedSlotsEachKeepTheirOwnStateAndPicture) {
    RunningMachine game(KELVORAN_DEMO_ROM_DIR);
    game.run(20);
    ASSERT_TRUE(saveQuickSlot(*game.machine, nullptr, 2)) << messages.str();
    const std::vector<uint8_t> early = saveMachineState(*game.machine);
    game.run(40);
    ASSERT_TRUE(saveQuickSlot(*game.machine, nullptr, 7)) << messages.str();
    const std::vector<uint8_t> later = saveMachineState(*game.machine);
    // If both moments gave the same state, the loads below could not show which slot was read.
    ASSERT_NE(early, later);
    // The identity belongs to the ROM set and not to the moment, so the one from the early state
    // names the files of slot 7 as well.
    const state::RomSetIdentity identity = state::recordedRomSet(early).value();
    EXPECT_NE(messages.str().find("slot 7: state saved to " +
                                  state::quickSlotPath(slots, quickSlotSettings().romSet, identity, 7).string()),
              std::string::npos)
        << messages.str();

    std::vector<RgbImage> pictures;
    for (int slot : {2, 7}) {
        RgbImage picture;
        ASSERT_TRUE(readRgbPng(state::quickSlotPicturePath(slots, quickSlotSettings().romSet, identity, slot).string(),
                               &picture));
        EXPECT_EQ(picture.width, 224);
        EXPECT_EQ(picture.height, 296);
        pictures.push_back(picture);
    }
    // Both pictures were found to have the same size, so a difference here lies in the pixels.
    EXPECT_NE(pictures[0].rgb, pictures[1].rgb) << "both slots show the same moment";

    // Moves the machine past both saved moments, so the first load has to change it.
    game.run(5);
    ASSERT_TRUE(loadQuickSlot(*game.machine, nullptr, 2)) << messages.str();
    EXPECT_EQ(saveMachineState(*game.machine), early);
    EXPECT_NE(messages.str().find("slot 2: state loaded from "), std::string::npos) << messages.str();
    ASSERT_TRUE(loadQuickSlot(*game.machine, nullptr, 7)) << messages.str();
    EXPECT_EQ(saveMachineState(*game.machine), later);
    // Cleared so that the text searched for below can come only from the load of slot 4, which
    // nothing has written.
    messages.str("");
    EXPECT_FALSE(loadQuickSlot(*game.machine, nullptr, 4));
    EXPECT_NE(messages.str().find("slot 4: state not loaded: cannot open"), std::string::npos) << messages.str();
}

// What the slot chooser shows: empty, good, damaged and another set's slots,
// found without the running machine changing.
TEST_F(QuickSlotFiles, SlotInfoTellsEmptyGoodAndUnusableSlotsApart) {
    RunningMachine game(KELVORAN_DEMO_ROM_DIR);
    game.run(10);
    const std::vector<uint8_t> good = saveMachineState(*game.machine);
    const state::RomSetIdentity identity = state::recordedRomSet(good).value();
    auto slotFile = [&](int slot) { return state::quickSlotPath(slots, quickSlotSettings().romSet, identity, slot); };
    ASSERT_TRUE(saveQuickSlot(*game.machine, nullptr, 1)) << messages.str();
    std::vector<uint8_t> damaged = good;
    damaged[damaged.size() / 2] ^= 0x40;
    writeFile(slotFile(2), damaged);
    std::vector<uint8_t> ofAnotherSet = good;
    ofAnotherSet[state::kRomSetOffset] ^= 0x01;
    resealState(ofAnotherSet);
    writeFile(slotFile(3), ofAnotherSet);
    std::vector<uint8_t> archive(64, 0);
    archive[0] = 'P', archive[1] = 'K', archive[2] = 3, archive[3] = 4;
    writeFile(slotFile(4), archive);
    fs::create_directories(slotFile(5));  // not a file at all
    game.run(3);
    const std::vector<uint8_t> before = saveMachineState(*game.machine);

    struct Expected {
        int slot;
        bool used;
        bool usable;
        const char* problem;  // part of it
        bool picture;
    };
    const Expected expected[] = {
        {0, false, false, "", false},
        {1, true, true, "", true},
        {2, true, false, "corrupt (CRC mismatch)", false},
        {3, true, false, "taken from another ROM set", false},
        {4, true, false, "not a Kelvoran state", false},
        {5, true, false, "not a regular file", false},
        {9, false, false, "", false},
    };
    const std::vector<QuickSlotInfo> infos = quickSlotInfos(*game.machine);
    ASSERT_EQ(infos.size(), 10u);
    for (const Expected& e : expected) {
        const QuickSlotInfo& info = infos[static_cast<size_t>(e.slot)];
        SCOPED_TRACE("slot " + std::to_string(e.slot) + ": " + describeQuickSlot(info));
        EXPECT_EQ(info.slot, e.slot);
        EXPECT_EQ(info.used, e.used);
        EXPECT_EQ(info.usable, e.usable);
        EXPECT_NE(info.problem.find(e.problem), std::string::npos) << info.problem;
        EXPECT_EQ(!info.picture.empty(), e.picture);
        if (e.used) {
            EXPECT_EQ(info.file, slotFile(e.slot));
        }
    }
    EXPECT_EQ(infos[1].savedAt, fs::last_write_time(slotFile(1)));
    EXPECT_EQ(describeQuickSlot(infos[0]), "slot 0: empty");
    EXPECT_EQ(describeQuickSlot(infos[2]), "slot 2: unusable (corrupt (CRC mismatch))");
    EXPECT_EQ(describeQuickSlot(infos[1]).rfind("slot 1: saved 20", 0), 0u) << describeQuickSlot(infos[1]);
    EXPECT_EQ(saveMachineState(*game.machine), before) << "looking at the slots changed the machine";

    // On the screen (the menu's line under the list, F6 and F7, a load) each
    // is one short line, the slot's file named without its path; stderr has the path.
    struct Shown {
        int slot;
        const char* summary;  // its beginning
        const char* loading;
    };
    const Shown shownCases[] = {
        {0, "Slot 0 is empty", "Slot 0 is empty"},
        {2, "Slot 2: unusable (corrupt (CRC mismatch))", "Slot 2: state not loaded: corrupt (CRC mismatch)"},
        {5, "Slot 5: unusable (its file is not a regular file)", "Slot 5: state not loaded: its file is not a regular file"},
        {9, "Slot 9 is empty", "Slot 9 is empty"},
        {1, "Slot 1: saved 20", "Slot 1: state loaded"},
    };
    std::vector<std::string> screen;
    quickSlotSettings().shown = [&screen](const std::string& line) { screen.push_back(line); };
    for (const Shown& c : shownCases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        const std::string summary = summarizeQuickSlot(infos[static_cast<size_t>(c.slot)]);
        EXPECT_EQ(summary.rfind(c.summary, 0), 0u) << summary;
        screen.clear();
        messages.str("");
        loadQuickSlot(*game.machine, nullptr, c.slot);
        ASSERT_EQ(screen.size(), 1u);
        EXPECT_EQ(screen[0], c.loading);
        EXPECT_NE(messages.str().find(slots.string()), std::string::npos) << "stderr names the file: " << messages.str();
    }
}

// A slot's picture is judged by its header before anything decodes it: one
// larger than the board's picture, not a PNG or too large a file makes the
// slot unusable with the reason, shown without a thumbnail and refused by
// F8 alike; the machine stays as it was. Its own picture is fine.
TEST_F(QuickSlotFiles, ASlotsPictureIsJudgedByItsHeaderAlone) {
    RunningMachine game(KELVORAN_DEMO_ROM_DIR);
    game.run(10);
    const state::RomSetIdentity identity = state::recordedRomSet(saveMachineState(*game.machine)).value();
    struct Case {
        std::vector<uint8_t> picture;  // empty: the one F5 wrote
        const char* problem;           // part of it; "" for a usable slot
    };
    const Case cases[] = {
        {{}, ""},
        {pngClaiming(30000, 30000), "its picture is 30000 x 30000 pixels, a slot's is 224 x 296"},
        {pngClaiming(225, 296), "its picture is 225 x 296 pixels"},
        {pngClaiming(224, 297), "its picture is 224 x 297 pixels"},
        {pngClaiming(200, 100), ""},  // smaller shows as it is
        {{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, "its picture is not a PNG"},
        {std::vector<uint8_t>(2 * 1024 * 1024, 0), "too large (2097152 bytes) to be a slot's picture"},
    };
    for (int slot = 0; slot < static_cast<int>(std::size(cases)); ++slot) {
        ASSERT_TRUE(saveQuickSlot(*game.machine, nullptr, slot)) << messages.str();
        const fs::path picture = state::quickSlotPicturePath(slots, quickSlotSettings().romSet, identity, slot);
        if (!cases[slot].picture.empty()) writeFile(picture, cases[slot].picture);
    }
    game.run(5);
    const std::vector<uint8_t> before = saveMachineState(*game.machine);
    for (int slot = 0; slot < static_cast<int>(std::size(cases)); ++slot) {
        const Case& c = cases[slot];
        const QuickSlotInfo info = quickSlotInfo(*game.machine, slot);
        SCOPED_TRACE(describeQuickSlot(info));
        const bool usable = c.problem[0] == '\0';
        EXPECT_EQ(info.usable, usable);
        EXPECT_EQ(info.picture.empty(), !usable);
        EXPECT_NE(info.problem.find(c.problem), std::string::npos) << info.problem;
        if (usable) continue;
        EXPECT_NE(describeQuickSlot(info).find("unusable (" + info.problem), std::string::npos);
        messages.str("");
        EXPECT_FALSE(loadQuickSlot(*game.machine, nullptr, slot));
        EXPECT_NE(messages.str().find("state not loaded: " + info.problem), std::string::npos) << messages.str();
        EXPECT_EQ(saveMachineState(*game.machine), before);
    }
    EXPECT_TRUE(loadQuickSlot(*game.machine, nullptr, 0)) << messages.str();
}

}  // namespace
