// The label file: read as a regular file of bounded size, each value an
// address (nothing past FFFF, no sign, no second prefix); and the names an
// address is given from it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "debugger/symbol_table.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a new folder of its own, removed with all it holds afterwards, so files left by
// one test cannot change the result of another.
class SymbolTableTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's in place, so it needs this writable
        // string; the folder's path is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "kelvoran-labels-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    fs::path folder;
};

TEST_F(SymbolTableTest, RefusesFilesThatAreNoLabelFileAtOnce) {
    // An ordinary open of a FIFO for reading waits until a writer comes, and none does here: a
    // reader that opened it that way would hang.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    {
        // The inner scope closes the new, empty file before it is resized by path.
        std::ofstream large(path("large"));
    }
    fs::resize_file(path("large"), SymbolTable::kLargestFile + 1);  // sparse: nothing is written
    struct Case {
        std::string file;
        std::string error;
    };
    const std::vector<Case> cases = {
        {path("fifo"), path("fifo") + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {folder.string(), folder.string() + " is not a regular file"},
        {path("large"), path("large") + " is too large (8388609 bytes) to be a label file"},
        {path("missing"), "cannot open " + path("missing") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SymbolTable table;
        std::string error;
        EXPECT_FALSE(table.readFile(c.file, &error)) << c.file;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(table.empty());
    }
}

TEST_F(SymbolTableTest, RefusesValuesThatAreNoAddress) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The limit is on the value, not the digit count: 24 digits worth 10000 are refused, while
    // thirteen zeros are accepted below. A sign, a 0x prefix and a leading space are all things
    // strtoul would take in base 16.
    const std::vector<Case> cases = {
        {"far: equ $12345", "line 2: $12345 is past the last address, FFFF"},
        {"far: equ $10000", "line 2: $10000 is past the last address, FFFF"},
        {"far: equ $000000000000000000010000", "line 2: $000000000000000000010000 is past the last address, FFFF"},
        {"minus: equ $-1", "line 2 has no hexadecimal value"},
        {"twice: equ $0x12", "line 2 has no hexadecimal value"},
        {"spaced: equ $ 12", "line 2 has no hexadecimal value"},
        {"empty: equ $", "line 2 has no hexadecimal value"},
        {": equ $0012", "line 2 has no name"},
        {"no value", "line 2 is not \"name: equ $hhhh\""},
    };
    for (const Case& c : cases) {
        const std::string file = path("labels");
        std::ofstream(file) << "good:\tequ $0010\n" << c.line << "\n";
        SymbolTable table;
        std::string error;
        EXPECT_FALSE(table.readFile(file, &error)) << c.line;
        EXPECT_EQ(error, file + ": " + c.error);
    }
    std::ofstream(path("labels")) << "top:\tequ $FFFF\nzero: equ $0000000000000\n";
    SymbolTable table;
    std::string error;
    ASSERT_TRUE(table.readFile(path("labels"), &error)) << error;
    EXPECT_EQ(table.addressOf("top"), 0xFFFF);
    EXPECT_EQ(table.addressOf("zero"), 0x0000);
}

}  // namespace
