// State files: the atomic write, the reader that never blocks on what is not
// a regular file, and where the quick slot lives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "state/quick_slot.h"
#include "state/state_file.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder named after the test, so whatever is found in it was put there
// by that test.
class StateFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              (std::string("kelvoran_state_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Hidden files are listed too, so a temporary left behind would show up. The names are sorted
    // because a directory is read in no fixed order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<uint8_t> contentOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir;
};

TEST_F(StateFileTest, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
    const fs::path path = dir / "set.state";
    std::string error;
    ASSERT_TRUE(state::writeFileAtomically(path.string(), {1, 2, 3, 4, 5}, &error)) << error;
    // The second content is shorter on purpose: written over the old five bytes without cutting
    // them off, the file would read 9, 8, 3, 4, 5.
    ASSERT_TRUE(state::writeFileAtomically(path.string(), {9, 8}, &error)) << error;
    EXPECT_EQ(contentOf(path), (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(entries(), std::vector<std::string>{"set.state"});
    // Only the owner's read bit is looked at, so the result does not hang on how the other bits
    // are set.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

TEST_F(StateFileTest, FailedWriteKeepsWhatWasThereAndCleansUp) {
    // The name is taken by a folder that is not empty: the rename fails after
    // the whole temporary file has been written.
    fs::create_directories(dir / "taken.state" / "inside");
    std::string error;
    EXPECT_FALSE(state::writeFileAtomically((dir / "taken.state").string(), {1, 2, 3}, &error));
    EXPECT_NE(error.find("taken.state"), std::string::npos) << error;
    // The temporary file must be gone although the rename failed, and the folder that was in the
    // way must still be there.
    EXPECT_EQ(entries(), std::vector<std::string>{"taken.state"});
    EXPECT_TRUE(fs::is_directory(dir / "taken.state" / "inside"));

    error.clear();
    // Here the failure comes earlier: the parent folder is missing and is not created, so there is
    // nowhere to put the temporary file.
    EXPECT_FALSE(state::writeFileAtomically((dir / "no such folder" / "x.state").string(), {1}, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(StateFileTest, ReaderTakesRegularFilesOnlyAndNeverBlocks) {
    const fs::path good = dir / "good.state";
    std::string error;
    ASSERT_TRUE(state::writeFileAtomically(good.string(), {7, 7, 7}, &error));
    auto bytes = state::readRegularFile(good.string(), 100, &error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{7, 7, 7}));

    const fs::path fifo = dir / "pipe.state";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        size_t limit;
        const char* reason;
    };
    // The limit counts bytes: the good file holds 3, so it was read above with a limit of 100 and
    // is refused here with 2. Each refusal has its own wording, which the slot messages rely on to
    // tell the player the reason.
    const Case cases[] = {
        {fifo, 100, "not a regular file"},  // with no writer: would block a plain open
        {dir, 100, "not a regular file"},
        {good, 2, "too large"},
        {dir / "missing.state", 100, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // Emptied so that the reason found below belongs to this case and not to the one before.
        error.clear();
        EXPECT_FALSE(state::readRegularFile(c.path.string(), c.limit, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(QuickSlot, FolderFollowsTheDataDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* appData;
        fs::path expected;
    };
    // The first usable value wins: an absolute XDG path, then the home folder with .local/share,
    // then the application data folder. A relative or empty XDG value counts as unset, and with
    // nothing to go on the result is an empty path.
    const Case cases[] = {
        {"/data", "/home/a", nullptr, "/data/kelvoran"},
        {"relative/data", "/home/a", nullptr, "/home/a/.local/share/kelvoran"},  // invalid: ignored
        {"", "/home/a", nullptr, "/home/a/.local/share/kelvoran"},
        {nullptr, "/home/a", nullptr, "/home/a/.local/share/kelvoran"},
        {nullptr, nullptr, "C:/Users/a/AppData", "C:/Users/a/AppData/kelvoran"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        EXPECT_EQ(state::stateDirectory(c.xdg, c.home, c.appData), c.expected);
    }
}

TEST(QuickSlot, FileIsNamedAfterTheRomSetFolderOrZip) {
    // An empty path and "." both mean the current folder, whose name depends on where the tests
    // are started, so it is looked up and not written out.
    const fs::path here = fs::current_path();
    struct Case {
        fs::path romSet;
        std::string name;
    };
    // A path ending in a slash has an empty last part in std::filesystem, so the name has to come
    // from the folder before it.
    const Case cases[] = {
        {"/games/sets/zentomax", "zentomax"},
        {"/games/sets/zentomax/", "zentomax"},
        {"/games/sets/zentomax.zip", "zentomax"},
        {"/games/sets/Zentomax.ZIP", "Zentomax"},
        {"", here.filename().string()},
        {".", here.filename().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.romSet.string());
        EXPECT_EQ(state::romSetName(c.romSet), c.name);
    }
    // The old name carries neither tag nor slot number, so any two sets called "zentomax" share
    // this file.
    EXPECT_EQ(state::legacyQuickSlotPath("/data/kelvoran", "/games/zentomax.zip"), fs::path("/data/kelvoran/zentomax.state"));
}

}  // namespace
