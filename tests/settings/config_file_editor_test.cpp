// Writing one setting back into the player's config file: everything the
// player wrote stays (comments, other sections, order, unknown lines, line
// endings), and a file that cannot be written is left exactly as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/config_file_editor.h"

namespace fs = std::filesystem;

namespace {

TEST(ConfigFileEditor, SetsTheOneLineAndKeepsEverythingElse) {
    struct Case {
        const char* what;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"an empty file gets the section", "", "[sound]\nvolume = 70\n"},
        {"another section: the new one goes after it",
         "; my keys\n[keys]\nup = w\n",
         "; my keys\n[keys]\nup = w\n\n[sound]\nvolume = 70\n"},
        {"no newline at the end", "[keys]\nup = w", "[keys]\nup = w\n\n[sound]\nvolume = 70\n"},
        {"the key's line is changed in place, its comment and spelling kept",
         "[sound]\n; loudness\n  Volume=20   ; quiet at night\nmute = true\n[keys]\nup = w\n",
         "[sound]\n; loudness\n  Volume=70   ; quiet at night\nmute = true\n[keys]\nup = w\n"},
        {"the section without the key: added after its last line, before the blank ones",
         "[SOUND]\nmute = true\nfuture = 3\n\n\n[keys]\nup = w\n",
         "[SOUND]\nmute = true\nfuture = 3\nvolume = 70\n\n\n[keys]\nup = w\n"},
        {"the section last in a file without a final newline",
         "[sound]\nmute = true", "[sound]\nmute = true\nvolume = 70\n"},
        {"a commented-out line and another section's key stay",
         "[gamepad]\nvolume = 5\n[sound]\n;volume = 10\n",
         "[gamepad]\nvolume = 5\n[sound]\n;volume = 10\nvolume = 70\n"},
        {"the key given twice: both lines say the new value",
         "[sound]\nvolume = 10\nvolume = 20\n", "[sound]\nvolume = 70\nvolume = 70\n"},
        {"the section twice: the key is found in the second",
         "[sound]\nmute = no\n[keys]\n[sound]\nvolume : 5\n", "[sound]\nmute = no\n[keys]\n[sound]\nvolume : 70\n"},
        {"CRLF line endings are kept and used for new lines",
         "[keys]\r\nup = w\r\n", "[keys]\r\nup = w\r\n\r\n[sound]\r\nvolume = 70\r\n"},
        {"an empty value is filled in", "[sound]\nvolume =\n", "[sound]\nvolume = 70\n"},
        {"a value touching its comment", "[sound]\nvolume = 5;x\n", "[sound]\nvolume = 70\n"},
        {"a comment after a blank line heads the next section: the line goes before it",
         "[sound]\nmute = true\n\n; my keys\n[keys]\n", "[sound]\nmute = true\nvolume = 70\n\n; my keys\n[keys]\n"},
        {"a comment followed by a setting is the section's own",
         "[sound]\nmute = true\n\n; bass\nbass = 3\n", "[sound]\nmute = true\n\n; bass\nbass = 3\nvolume = 70\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shell::withIniValue(c.before, "sound", "volume", "70"), c.after);
    }
}

// The menu's rebinding: a control's whole list of keys is replaced in its own
// section only, and a control left without keys gets a line that says so.
TEST(ConfigFileEditor, AKeyTableLineIsReplacedWhole) {
    const std::string before = "; my keys\n[keys]\nup = w, up ; both\n1 = space\n\n[gamepad]\nup = dpup\n";
    std::string text = shell::withIniValue(before, "keys", "up", "i");
    text = shell::withIniValue(text, "keys", "turbo", "");
    EXPECT_EQ(text, "; my keys\n[keys]\nup = i ; both\n1 = space\nturbo = \n\n[gamepad]\nup = dpup\n");
}

class ConfigFileStore : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(testing::TempDir()) / ("kelvoran_config_store_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }
    static std::string contentOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    fs::path folder;
};

TEST_F(ConfigFileStore, AMissingFileAndFolderAreMade) {
    const fs::path path = folder / "config" / "kelvoran" / "kelvoran.ini";
    std::string error;
    ASSERT_TRUE(shell::storeIniValue(path.string(), "sound", "mute", "true", &error)) << error;
    EXPECT_EQ(contentOf(path), "[sound]\nmute = true\n");
    ASSERT_TRUE(shell::storeIniValue(path.string(), "sound", "volume", "40", &error)) << error;
    EXPECT_EQ(contentOf(path), "[sound]\nmute = true\nvolume = 40\n");
}

// A folder that cannot be made, or a config "file" that is a folder: false,
// with why, and nothing in place of what was there.
TEST_F(ConfigFileStore, WhatCannotBeWrittenIsSaidAndLeftAlone) {
    write(folder / "plain", "not a folder");
    std::string error;
    EXPECT_FALSE(shell::storeIniValue((folder / "plain" / "kelvoran.ini").string(), "sound", "mute", "true", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_EQ(contentOf(folder / "plain"), "not a folder");

    fs::create_directories(folder / "a-folder.ini");
    error.clear();
    EXPECT_FALSE(shell::storeIniValue((folder / "a-folder.ini").string(), "sound", "mute", "true", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// A disk that fills up during the write (a file size limit stands in for it:
// writes fail with EFBIG): the old file stays whole, the reason is given.
TEST_F(ConfigFileStore, AFullDiskLeavesTheOldFileWhole) {
    const std::string before = "; mine\n[keys]\nup = w\n" + std::string(200, ';') + "\n";
    const fs::path path = folder / "kelvoran.ini";
    write(path, before);
    const sighandler_t previousAction = signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = before.size();  // the old file fits, the longer new one does not
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool stored = shell::storeIniValue(path.string(), "sound", "volume", "60", &error);
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousAction);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contentOf(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "a temporary was left";
}

// A read-only file in a read-only folder, written by a user without rights
// to it (root has every right, so the store runs as nobody then).
TEST_F(ConfigFileStore, AReadOnlyFileIsLeftAsItWas) {
    const std::string before = "; mine\n[sound]\nvolume = 30\n";
    const fs::path path = folder / "kelvoran.ini";
    write(path, before);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string error;
        const bool stored = shell::storeIniValue(path.string(), "sound", "volume", "90", &error);
        (void)!::write(pipeEnds[1], error.data(), error.size());
        _exit(stored ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string error;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not become another user";
    EXPECT_EQ(WEXITSTATUS(status), 1) << "a read-only file was written";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contentOf(path), before);
}

}  // namespace
