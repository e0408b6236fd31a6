// Two options naming one file, however the paths are spelt.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files/file_identity.h"

namespace fs = std::filesystem;

// Lays out real files, links and special files in a folder under the test temp directory and asks
// the files functions about them. One table pairs two paths with whether they name the same file;
// the other pairs a path with the words expected for its special kind.
TEST(FileIdentity, PathsNamingOneFileAreTheSame) {
    const fs::path dir = fs::path(testing::TempDir()) / "kelvoran_file_identity";
    // Leftovers of an earlier run have to go first, since creating a link under a name that exists
    // throws.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "x.wav") << "x";
    std::ofstream(dir / "y.wav") << "y";
    fs::create_hard_link(dir / "x.wav", dir / "hard.wav");
    fs::create_symlink(dir / "x.wav", dir / "soft.wav");
    const std::string x = (dir / "x.wav").string();

    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {x, x, true},
        {x, (dir / "sub" / ".." / "x.wav").string(), true},
        {x, (dir / "." / "x.wav").string(), true},
        {x, (dir / "hard.wav").string(), true},
        {x, (dir / "soft.wav").string(), true},
        {x, (dir / "y.wav").string(), false},
        {x, (dir / "new.wav").string(), false},  // one exists, one does not
        {(dir / "new.wav").string(), (dir / "sub" / ".." / "new.wav").string(), true},
        {(dir / "new.wav").string(), (dir / "new2.wav").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(files::sameFile(c.a, c.b), c.same);
        // The answer may not depend on which path comes first, even where only one exists.
        EXPECT_EQ(files::sameFile(c.b, c.a), c.same);
    }
    // The working directory belongs to the whole process, so it is put back afterwards; the checks
    // between are EXPECTs, which do not return early on failure.
    const std::string here = fs::current_path().string();
    fs::current_path(dir);
    EXPECT_TRUE(files::sameFile("x.wav", "./x.wav"));
    EXPECT_TRUE(files::sameFile("fresh.bin", "sub/../fresh.bin"));
    fs::current_path(here);
}

TEST(FileIdentity, SpecialFilesAreNamed) {
    const fs::path dir = fs::path(testing::TempDir()) / "kelvoran_file_special";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::ofstream(dir / "plain") << "p";
    struct Case {
        std::string path;
        const char* what;  // null: not special
    };
    const Case cases[] = {
        {(dir / "pipe").string(), "a FIFO"},
        {"/dev/zero", "a device"},
        {dir.string(), "a folder"},
        {(dir / "plain").string(), nullptr},
        {(dir / "missing").string(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string what;
        EXPECT_EQ(files::isSpecialFile(c.path, &what), c.what != nullptr);
        // For paths that are not special, the text is left unchecked.
        if (c.what) {
            EXPECT_EQ(what, c.what);
        }
    }
}
