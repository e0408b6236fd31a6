// The saved scores: written at the quit, put back once and only once the
// ready condition holds; a saved file that is not ours (another set's,
// damaged, of the wrong length, no regular file, too large) refused and left
// as it is; the first usable entry naming the set; after a CPU reset, the
// scores from just before it go back once the boot is over, however long the
// boot takes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "highscore/high_score_keeper.h"

namespace {

namespace fs = std::filesystem;
using namespace highscore;

// Drives HighScoreKeeper over a plain 64 KiB memory image, with no emulator. Scores reach a keeper
// either from a file through readSaved or from memory through beforeReset; afterFrame, called once
// for each simulated frame, then returns true on the frame at which they go back. Every keeper
// here gets its entry from this helper: the set is ready when 4C34 holds 5A, and the scores lie in
// two ranges, 4C10 (three bytes unless a test asks otherwise) and 4C20 (one byte). The tests steer
// the keeper by changing those bytes between calls.
HighScoreEntry entryFor(const std::string& set, uint16_t length = 3) {
    HighScoreEntry entry;
    entry.set = set;
    entry.readyAddress = 0x4C34;
    entry.readyBytes = {0x5A};
    entry.ranges = {{0x4C10, length}, {0x4C20, 1}};
    return entry;
}

class HighScoreKeeperTest : public testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes running at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("kelvoran-hiscore-" + std::to_string(getpid()));
        // A run that was killed may have left a folder under the same process number.
        fs::remove_all(folder);
        fs::create_directories(folder);
        memory.assign(65536, 0);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Saves 12 34 56 and 78 for set 1A2B3C4D.
    fs::path saveScores() {
        // SetUp does not make the "data" folder; the save is expected to succeed all the same.
        const fs::path path = savedScoresPath(folder / "data", "1A2B3C4D");
        // A memory of its own, so that the fixture's stays zero and scores found there later can
        // only have come through the keeper.
        std::vector<uint8_t> played(65536, 0);
        played[0x4C10] = 0x12, played[0x4C11] = 0x34, played[0x4C12] = 0x56, played[0x4C20] = 0x78;
        std::string error;
        EXPECT_TRUE(HighScoreKeeper(entryFor("1A2B3C4D"), path).save(played.data(), &error)) << error;
        return path;
    }

    // Stands in for the emulator's memory write. It counts calls, not bytes: putting both ranges
    // back once makes 2.
    void writeInto(uint16_t address, const uint8_t* bytes, size_t size) {
        std::copy(bytes, bytes + size, memory.begin() + address);
        ++writes;
    }

    fs::path folder;
    std::vector<uint8_t> memory;
    int writes = 0;
};

TEST_F(HighScoreKeeperTest, PutsTheSavedScoresBackOnceTheSetIsReadyAndOnlyOnce) {
    const fs::path path = saveScores();
    HighScoreKeeper keeper(entryFor("1A2B3C4D"), path);
    std::string message;
    keeper.readSaved(&message);
    EXPECT_EQ(message, "");
    const auto write = [this](uint16_t a, const uint8_t* b, size_t n) { writeInto(a, b, n); };
    EXPECT_FALSE(keeper.afterFrame(memory.data(), write)) << "not ready yet";
    EXPECT_EQ(writes, 0);
    memory[0x4C34] = 0x5A;
    EXPECT_TRUE(keeper.afterFrame(memory.data(), write));
    EXPECT_EQ((std::vector<uint8_t>(memory.begin() + 0x4C10, memory.begin() + 0x4C13)),
              (std::vector<uint8_t>{0x12, 0x34, 0x56}));
    EXPECT_EQ(memory[0x4C20], 0x78);
    memory[0x4C10] = 0;  // the game clears it on its own: it stays cleared
    // The marker still holds 5A here, so readiness alone must not cause a second write.
    EXPECT_FALSE(keeper.afterFrame(memory.data(), write));
    EXPECT_EQ(memory[0x4C10], 0);
}

// What a saved file is, to tell that the quit left it as it was.
std::string describe(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path, error).string();
    if (!fs::is_regular_file(status)) return "type " + std::to_string(static_cast<int>(status.type()));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A saved file that cannot be read as this entry's is refused at once (never
// waited on, never read without end), said, and left as it is at the quit:
// the run keeps no scores rather than write over what may be someone's.
TEST_F(HighScoreKeeperTest, ASavedFileThatIsNotOursIsRefusedAndLeftAsItIs) {
    const fs::path path = saveScores();
    std::vector<uint8_t> good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<uint8_t> flipped = good;
    flipped[17] ^= 1;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const std::string named = path.string() + ": ";
    const struct {
        const char* name;
        std::function<void()> make;
        HighScoreEntry entry;
        std::string reason;
    } cases[] = {
        {"another set", [&] { writeBytes(path, good); }, entryFor("0BADF00D"), named + "from another ROM set"},
        {"damaged", [&] { writeBytes(path, flipped); }, entryFor("1A2B3C4D"), named + "damaged (its CRC does not match)"},
        {"cut short", [&] { writeBytes(path, {good.begin(), good.end() - 3}); }, entryFor("1A2B3C4D"),
         named + "damaged (its CRC does not match)"},
        {"shorter than the entry's", [&] { writeBytes(path, good); }, entryFor("1A2B3C4D", 4),
         named + "of the wrong length (4 bytes, 5 expected)"},
        {"not one", [&] { writeBytes(path, {'h', 'e', 'l', 'l', 'o'}); }, entryFor("1A2B3C4D"),
         named + "not a high-score file"},
        {"longer than the entry's", [&] { writeBytes(path, longer); }, entryFor("1A2B3C4D"),
         path.string() + " is too large (25 bytes) to be the high scores of this entry (24 bytes)"},
        {"a folder", [&] { fs::create_directory(path); }, entryFor("1A2B3C4D"), path.string() + " is not a regular file"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, entryFor("1A2B3C4D"),
         path.string() + " is not a regular file"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, entryFor("1A2B3C4D"),
         path.string() + " is not a regular file"},
        {"a link to nothing", [&] { fs::create_symlink(folder / "gone", path); }, entryFor("1A2B3C4D"),
         "cannot open " + path.string() + ": No such file or directory"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        fs::remove_all(path);
        bad.make();
        const std::string before = describe(path);
        HighScoreKeeper keeper(bad.entry, path);
        std::string message;
        keeper.readSaved(&message);
        EXPECT_FALSE(keeper.hasSaved());
        EXPECT_EQ(message, "high scores not restored: " + bad.reason +
                               "; this run keeps no high scores and leaves the file as it is");
        memory[0x4C34] = 0x5A;  // ready, with scores of its own
        memory[0x4C10] = 0x99;
        std::string error;
        EXPECT_TRUE(keeper.saveAtQuit(memory.data(), &error)) << "said at the start, no failure at the quit";
        EXPECT_FALSE(keeper.save(memory.data(), &error));
        EXPECT_EQ(describe(path), before);
    }
}

TEST_F(HighScoreKeeperTest, NoSavedFileIsNoMessageAndAnUnwritableOneIsAnError) {
    HighScoreKeeper keeper(entryFor("1A2B3C4D"), folder / "none.hiscore");
    std::string message;
    keeper.readSaved(&message);
    EXPECT_FALSE(keeper.hasSaved());
    EXPECT_EQ(message, "");

    // A folder in the file's place makes the write fail even for a root user, whom file
    // permissions would not stop.
    fs::create_directories(folder / "a-folder.hiscore");
    std::string error;
    EXPECT_FALSE(HighScoreKeeper(entryFor("1A2B3C4D"), folder / "a-folder.hiscore").save(memory.data(), &error));
    EXPECT_NE(error, "");
}

// The first usable entry naming the set counts: one the user got wrong is
// reported and passed over, as is an .ini that is no regular file or too large.
TEST_F(HighScoreKeeperTest, TheFirstUsableEntryNamingTheSetCounts) {
    fs::create_directories(folder / "user");
    fs::create_directories(folder / "shipped");
    std::ofstream(folder / "user" / "a-other.ini") << "set = 0BADF00D\nready = 0000:01\nrange = 4800 1\n";
    std::ofstream(folder / "user" / "b-mine.ini") << "set = 1A2B3C4D\nready = 4C34:5A\nrange = 4C10 3\nbad line\n";
    ASSERT_EQ(mkfifo((folder / "user" / "c-fifo.ini").c_str(), 0600), 0);
    std::ofstream(folder / "user" / "d-huge.ini") << std::string(kLargestEntryFile + 1, ';');
    std::ofstream(folder / "shipped" / "game.ini") << "set = 1A2B3C4D\nready = 4C34:5A\nrange = 4C10 6\n";
    std::ofstream(folder / "shipped" / "later.ini") << "set = 1A2B3C4D\nready = 4C34:5A\nrange = 4C10 9\n";
    std::vector<std::string> problems;
    auto entry = findHighScoreEntry({folder / "missing", folder / "user", folder / "shipped"}, "1A2B3C4D", &problems);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->ranges[0].length, 6) << "the shipped entry, the user's being refused";
    const std::string user = (folder / "user").string();
    EXPECT_EQ(problems, (std::vector<std::string>{
                            user + "/b-mine.ini:4: not name = value; entry not used",
                            user + "/c-fifo.ini is not a regular file; entry not used",
                            user + "/d-huge.ini is too large (65537 bytes) to be a high-score entry; entry not used",
                        }));

    EXPECT_FALSE(findHighScoreEntry({folder / "user", folder / "shipped"}, "12345678", &problems));
}

// One frame of a boot after a reset: the ready marker's byte at its end, and
// whether the ranges have been cleared by then.
struct BootFrame {
    uint8_t marker;
    bool rangesCleared;
};

// In these cases the scores go back at the end of the first frame by which the ranges have changed
// since the reset and the marker holds 5A. In the second case the ranges are cleared in frame 1
// but the marker returns in frame 2, so the answer is 2; in the third the marker is there
// throughout and the clearing in frame 2 decides.
struct ResetCase {
    const char* name;
    std::vector<BootFrame> frames;
    int restoredAfter;  // the frame, from 0, at whose end the scores go back
};

TEST_F(HighScoreKeeperTest, AfterAResetTheScoresFromJustBeforeGoBackOnceTheBootIsOver) {
    const ResetCase cases[] = {
        {"a boot within a frame: ranges cleared, marker set again", {{0x5A, true}, {0x5A, false}}, 0},
        {"a boot clearing the marker first", {{0x00, false}, {0x00, true}, {0x5A, false}, {0x5A, false}}, 2},
        {"a boot reaching the ranges late, the marker never cleared",
         {{0x5A, false}, {0x5A, false}, {0x5A, true}, {0x5A, false}}, 2},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture, so the bytes and the write count of the one before must go.
        memory.assign(65536, 0);
        writes = 0;
        // There is no such file and readSaved is not called: beforeReset is the only source of
        // scores.
        HighScoreKeeper keeper(entryFor("1A2B3C4D"), folder / "none.hiscore");
        const auto write = [this](uint16_t a, const uint8_t* b, size_t n) { writeInto(a, b, n); };
        memory[0x4C10] = 0x12, memory[0x4C11] = 0x34, memory[0x4C12] = 0x56, memory[0x4C20] = 0x78;
        memory[0x4C34] = 0x5A;
        // The marker must already be set at this call, or the keeper would not take the scores.
        keeper.beforeReset(memory.data());
        int restoredAfter = -1;
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            memory[0x4C34] = c.frames[frame].marker;
            // A false flag leaves the bytes alone rather than bringing scores back, so once
            // cleared they stay zero until the keeper writes.
            if (c.frames[frame].rangesCleared) memory[0x4C10] = memory[0x4C11] = memory[0x4C12] = memory[0x4C20] = 0;
            if (keeper.afterFrame(memory.data(), write)) restoredAfter = static_cast<int>(frame);
        }
        EXPECT_EQ(restoredAfter, c.restoredAfter);
        EXPECT_EQ(writes, 2) << "both ranges, once";
        EXPECT_EQ((std::vector<uint8_t>{memory[0x4C10], memory[0x4C11], memory[0x4C12], memory[0x4C20]}),
                  (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    }
}

TEST_F(HighScoreKeeperTest, AResetBeforeTheSetIsReadyOrLeavingTheRangesAsTheyWereTakesNothingBack) {
    const auto write = [this](uint16_t a, const uint8_t* b, size_t n) { writeInto(a, b, n); };
    HighScoreKeeper early(entryFor("1A2B3C4D"), folder / "none.hiscore");
    memory[0x4C10] = 0x99;  // the boot's bytes: the marker is not set yet
    early.beforeReset(memory.data());
    // This looks just like a finished boot, with changed ranges and the marker set, yet nothing
    // may be written because nothing was taken at the reset.
    memory[0x4C10] = 0, memory[0x4C34] = 0x5A;
    EXPECT_FALSE(early.afterFrame(memory.data(), write));

    // Scores of zero, which the boot clears to the same: nothing to tell
    // apart, nothing to put back; a new score set after the boot stays.
    HighScoreKeeper zero(entryFor("1A2B3C4D"), folder / "none.hiscore");
    zero.beforeReset(memory.data());
    // The ranges never differ from what was taken, so the keeper must stop waiting within
    // kBootFrames frames. If it still waited, the 25 written next would look like the boot's
    // change and be overwritten with zero.
    for (int frame = 0; frame < HighScoreKeeper::kBootFrames; ++frame) EXPECT_FALSE(zero.afterFrame(memory.data(), write));
    memory[0x4C10] = 0x25;
    EXPECT_FALSE(zero.afterFrame(memory.data(), write));
    EXPECT_EQ(memory[0x4C10], 0x25);
    EXPECT_EQ(writes, 0);
}

TEST_F(HighScoreKeeperTest, AResetWhileTheSavedScoresWaitKeepsThemAndAQuitBeforeTheBootSavesThem) {
    const fs::path path = saveScores();
    const auto write = [this](uint16_t a, const uint8_t* b, size_t n) { writeInto(a, b, n); };
    {
        HighScoreKeeper keeper(entryFor("1A2B3C4D"), path);
        keeper.readSaved(nullptr);
        memory[0x4C34] = 0x5A, memory[0x4C10] = 0x01;  // the game's own bytes, not yet replaced
        // The set is ready, so this reset could take the 01 now in memory, but the file's scores
        // are still waiting and must win. They need only the marker: they go back on the next
        // frame although the ranges have not changed.
        keeper.beforeReset(memory.data());
        ASSERT_TRUE(keeper.afterFrame(memory.data(), write));
        EXPECT_EQ(memory[0x4C10], 0x12) << "the saved file's scores, not the boot's";
    }
    // A game to 65 43 21, a reset and the quit before its boot is over.
    memory[0x4C10] = 0x65, memory[0x4C11] = 0x43, memory[0x4C12] = 0x21;
    // A new keeper without readSaved has no file scores waiting, so its reset takes 65 43 21 from
    // memory. The marker is still set from the block above.
    HighScoreKeeper keeper(entryFor("1A2B3C4D"), path);
    keeper.beforeReset(memory.data());
    memory[0x4C10] = memory[0x4C11] = memory[0x4C12] = 0;
    std::string error;
    // Memory holds zeros by now and no afterFrame has run, so the scores taken at the reset must
    // be saved instead of the current bytes.
    ASSERT_TRUE(keeper.saveAtQuit(memory.data(), &error)) << error;
    // A third keeper reads the file back into the cleared range, which shows what was really
    // saved.
    HighScoreKeeper next(entryFor("1A2B3C4D"), path);
    next.readSaved(nullptr);
    ASSERT_TRUE(next.afterFrame(memory.data(), write));
    EXPECT_EQ((std::vector<uint8_t>(memory.begin() + 0x4C10, memory.begin() + 0x4C13)),
              (std::vector<uint8_t>{0x65, 0x43, 0x21}));
}

}  // namespace
