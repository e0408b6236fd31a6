// Which ROM set the program opens: a ROM file stands for its folder, and with
// nothing named and nothing here the installed game is played.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/installed_game.h"
#include "board/rom_set_choice.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder, made the current one for the test's length.
class RomSetChoice : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvoran-choice-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        previous_ = fs::current_path();
        fs::create_directories(root_ / "here");
        fs::create_directories(root_ / "set");
        fs::create_directories(root_ / "odd" / "zentomax.5e");
        fs::create_directories(root_ / "installed");
        fs::current_path(root_ / "here");
        for (const char* name : {"set/zentomax.6e", "set/ZENTOMAX.5F", "set/game.zip", "set/readme.txt"})
            std::ofstream(root_ / name) << "x";
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(root_);
    }
    fs::path root_;
    fs::path previous_;
};

TEST_F(RomSetChoice, NamedSets) {
    const std::string set = (root_ / "set").string();
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {set, set},                                       // a folder
        {set + "/zentomax.6e", set},                      // one of its files
        {set + "/ZENTOMAX.5F", set},                      // a name in another case
        {"../set/zentomax.6e", "../set"},                 // a relative path
        {set + "/game.zip", set + "/game.zip"},           // an archive stays one
        {set + "/readme.txt", set + "/readme.txt"},       // not a ROM's name: as named (refused later)
        {set + "/zentomax.6f", set + "/zentomax.6f"},     // missing: as named, so the error names it
        {(root_ / "odd/zentomax.5e").string(), (root_ / "odd/zentomax.5e").string()},  // a folder
    };
    for (const auto& c : cases) EXPECT_EQ(romSetToOpen(c.given, root_ / "installed"), c.expected) << c.given;

    std::ofstream("zentomax.1m.bak") << "x";
    std::ofstream("82S126.4A") << "x";
    EXPECT_EQ(romSetToOpen("82S126.4A", root_ / "installed"), ".");
}

TEST_F(RomSetChoice, NothingNamed) {
    // Nothing here: the installed game, when it is installed.
    EXPECT_EQ(romSetToOpen("", root_ / "installed"), (root_ / "installed").string());
    EXPECT_EQ(romSetToOpen("", root_ / "not-installed"), "");
    EXPECT_EQ(romSetToOpen("", fs::path()), "");
    // Other files here change nothing; one ROM file here makes this the set.
    std::ofstream("notes.txt") << "x";
    EXPECT_EQ(romSetToOpen("", root_ / "installed"), (root_ / "installed").string());
    std::ofstream("Zentomax.6J") << "x";
    EXPECT_EQ(romSetToOpen("", root_ / "installed"), "");
}

TEST(InstalledGameFolder, BesideTheRunningProgram) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(installedGameFolder("../share/kelvoran/deep-lantern"),
              (program.parent_path().parent_path() / "share/kelvoran/deep-lantern").lexically_normal());
}

}  // namespace
