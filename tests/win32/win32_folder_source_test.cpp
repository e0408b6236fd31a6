// A ROM set folder read with the Windows file calls: what is read, and how each
// kind of failure is named.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "romset/folder_source.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty temporary folder, fills it with files of known size and content, and
// reads them back through romset::FolderSource. Successful reads are compared with the byte
// pattern made by write(); failed ones by status, path and reason. The display path test stands
// outside the fixture, as it reads no file.
class Win32FolderSource : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("kelvoran-folder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder's name depends only on the test's name, so one left by an interrupted run
        // would be found again; it is emptied first.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& name, size_t size) {
        std::ofstream file(folder_ / name, std::ios::binary);
        // Byte i is i * 7 + 1 modulo 256: 1, 8, 15 and so on. The first 32 run up to 218 without a
        // zero, so a byte left unread in a zeroed buffer shows up.
        for (size_t i = 0; i < size; ++i) file.put(static_cast<char>(i * 7 + 1));
    }

    fs::path folder_;
};

TEST_F(Win32FolderSource, ReadsTheFirstBytesOfAFileAtLeastAsLongAsTheSlot) {
    write("exact.bin", 32);
    write("longer.bin", 40);
    romset::FolderSource source(folder_.string());
    for (const char* name : {"exact.bin", "longer.bin"}) {
        std::vector<uint8_t> bytes(32, 0);
        const romset::RomRead read = source.read(name, bytes.data(), bytes.size());
        EXPECT_TRUE(read.ok()) << name << ": " << read.reason;
        for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<uint8_t>(i * 7 + 1)) << name;
    }
}

TEST_F(Win32FolderSource, NamesTheFileAndTheReasonOfEachFailure) {
    write("short.bin", 100);
    fs::create_directories(folder_ / "folder.bin");
    romset::FolderSource source(folder_.string());
    struct Case {
        const char* name;
        romset::RomRead::Status status;
        std::string reason;  // a part of it
    };
    const Case cases[] = {
        {"missing.bin", romset::RomRead::Status::cannotOpen, ""},  // the system's words
        {"short.bin", romset::RomRead::Status::cannotRead, "file is 100 bytes, 4096 expected"},
        {"folder.bin", romset::RomRead::Status::cannotOpen, "is a folder"},
        {"NUL", romset::RomRead::Status::cannotOpen, "not a regular file"},  // a device, refused unread
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(4096);
        const romset::RomRead read = source.read(c.name, bytes.data(), bytes.size());
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.where, folder_.string() + "\\" + c.name);
        EXPECT_FALSE(read.reason.empty()) << c.name;
        // An empty expected reason is found in any text, so for missing.bin only the check above
        // counts; the system's wording depends on its language.
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.name << ": " << read.reason;
    }
}

// An empty folder becomes ".", a trailing separator of either kind is kept as it is, and otherwise
// a backslash is added.
TEST(Win32FolderSourcePath, TheCurrentFolderAndFoldersEndingInASeparator) {
    EXPECT_EQ(romset::FolderSource("").displayPath("zentomax.6e"), ".\\zentomax.6e");
    EXPECT_EQ(romset::FolderSource("C:\\roms\\").displayPath("zentomax.6e"), "C:\\roms\\zentomax.6e");
    EXPECT_EQ(romset::FolderSource("roms/").displayPath("zentomax.6e"), "roms/zentomax.6e");
    EXPECT_EQ(romset::FolderSource("roms").displayPath("zentomax.6e"), "roms\\zentomax.6e");
}

}  // namespace
