// The entry format: a good file read whole, comments at line ends too; any
// line that cannot be used reported with its file, line and reason, and the
// entry then not used; ranges kept to video memory and work RAM, and to a
// sensible number and size.
#include <gtest/gtest.h>

#include <cstdio>

#include "highscore/high_score_entry.h"

namespace {

using highscore::parseHighScoreEntry;

// Feeds small entry texts to parseHighScoreEntry and checks both of its results: the optional
// entry it returns and the problem strings it adds to the caller's vector. A usable text gives an
// entry and leaves the vector empty; one bad line gives no entry, even with good lines around it.
// Refusals are matched on the full message, so wording and line numbers are part of what is pinned
// down. Each test builds its own text and vector, so the tests can run in any order.
TEST(HighScoreEntry, ReadsSetReadyAndRangesWithTheirComments) {
    std::vector<std::string> problems;
    // The text mixes forms the parser must accept: a lower-case set that comes back in upper case,
    // spaces around the colon or none around the equals sign, both comment characters, and a line
    // ending in CR LF.
    const auto entry = parseHighScoreEntry(
        "; Deep Lantern keeps its high score between runs\n"
        "set = 1a2b3c4d          ; the ROM set's identity\n"
        "ready = 4C34: 5A 00     # once the bytes from 4C34 are these\n"
        "\n"
        "range = 4C10 3          ; three bytes from 4C10 hold a high score\r\n"
        "range=4000 2\n"
        "range = 4FEE 2;the last two bytes of work RAM\n",
        "e.ini", &problems);
    // The streamed operand is evaluated only when the assertion fails, so problems[0] is not
    // touched while the vector is empty.
    ASSERT_TRUE(entry) << problems[0];
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(entry->set, "1A2B3C4D");
    EXPECT_EQ(entry->readyAddress, 0x4C34);
    EXPECT_EQ(entry->readyBytes, (std::vector<uint8_t>{0x5A, 0x00}));
    ASSERT_EQ(entry->ranges.size(), 3u);
    EXPECT_EQ(entry->ranges[1].address, 0x4000);
    // 4FEE with length 2 covers 4FEE and 4FEF, ending exactly on the last address the parser
    // allows.
    EXPECT_EQ(entry->ranges[2].address, 0x4FEE);
    EXPECT_EQ(entry->ranges[2].length, 2);
    // The sum of the three lengths: 3 + 2 + 2.
    EXPECT_EQ(entry->savedSize(), 7u);

    std::vector<uint8_t> memory(65536, 0);
    EXPECT_FALSE(entry->ready(memory.data()));
    // One write is enough: the condition also wants 00 at 4C35, which the zeroed memory already
    // holds.
    memory[0x4C34] = 0x5A;
    EXPECT_TRUE(entry->ready(memory.data()));
}

TEST(HighScoreEntry, ABadLineIsReportedWithItsLineAndReasonAndTheEntryIsNotUsed) {
    const struct {
        // A std::string, not a const char*, because the NUL case has to keep its fifteenth
        // character; a C string would end before it.
        std::string line;
        const char* reason;
    } cases[] = {
        {"colour = red", "unknown setting 'colour'"},
        {"just words ; and a comment", "not name = value"},
        {"set = 1234", "set is not eight hex digits"},
        {"set = 1234567G", "set is not eight hex digits"},
        {"set = AAAAAAAA", "set given twice"},
        {"range = 4C10", "range is not ADDRESS LENGTH"},
        {"range = XYZ 3", "range address is not a hex number up to FFFF"},
        {"range = 4C20 0", "range length is not a hex number from 1 to FFFF"},
        {"range = 0 10000", "range length is not a hex number from 1 to FFFF"},
        {"range = 0 FFFF", "range 0000-FFFE is outside video memory and work RAM (4000-4FEF)"},
        {"range = 0000 4000", "range 0000-3FFF is outside video memory and work RAM (4000-4FEF)"},
        {"range = 3FFF 2", "range 3FFF-4000 is outside video memory and work RAM (4000-4FEF)"},
        {"range = 4FEF 2", "range 4FEF-4FF0 is outside video memory and work RAM (4000-4FEF)"},
        {"range = 5000 1", "range 5000-5000 is outside video memory and work RAM (4000-4FEF)"},
        {"range = C000 10", "range C000-C00F is outside video memory and work RAM (4000-4FEF)"},
        {"range = FFFF 2", "range FFFF-10000 is outside video memory and work RAM (4000-4FEF)"},
        {"range = 4C12 4", "range overlaps the one on line 2"},
        {"range = 4C00 11", "range overlaps the one on line 2"},
        {std::string("set = 1A2B3C4D\0", 15), "the line holds a NUL byte"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.line);
        const std::string text = "set = 1A2B3C4D\nrange = 4C10 3\n" + bad.line + "\nready = 4C34:5A\n";
        std::vector<std::string> problems;
        EXPECT_FALSE(parseHighScoreEntry(text, "dir/e.ini", &problems));
        // Exactly one problem: the good lines around the bad one must add none. Being fatal, the
        // check also guards the index below.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], std::string("dir/e.ini:3: ") + bad.reason + "; entry not used");
    }
}

TEST(HighScoreEntry, ReadyConditionsThatCannotBeUsed) {
    const struct {
        const char* value;
        const char* reason;
    } cases[] = {
        {"4C34 5A", "ready is not ADDRESS:BYTES"},
        {"10000:5A", "ready address is not a hex number up to FFFF"},
        {"4C34:", "ready names no bytes"},
        {"4C34:5A0", "ready byte '5A0' is not two hex digits"},
        {"FFFF:01 02", "ready runs past FFFF"},
        {"4C34:00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10", "ready names more than 16 bytes"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.value);
        std::vector<std::string> problems;
        EXPECT_FALSE(parseHighScoreEntry(std::string("set = 1A2B3C4D\nready = ") + bad.value + "\nrange = 4C10 3\n",
                                         "e.ini", &problems));
        // Comparing the whole vector also shows that a refused ready line is not reported a second
        // time as a missing one.
        EXPECT_EQ(problems, std::vector<std::string>{std::string("e.ini:2: ") + bad.reason + "; entry not used"});
    }
}

// Many ranges, or ranges holding more than a game's scores, are refused at
// the line that goes over; up to the limits an entry is used.
TEST(HighScoreEntry, TheNumberAndTotalSizeOfTheRangesAreLimited) {
    std::string upToTheLimit = "set = 1A2B3C4D\nready = 4C34:5A\n";
    for (int i = 0; i < 64; ++i) {
        char line[32];
        // Steps of two leave a free byte between the one-byte ranges, 4800 to 487E, so no overlap
        // can be the cause of a refusal.
        std::snprintf(line, sizeof line, "range = %X 1\n", 0x4800 + 2 * i);
        upToTheLimit += line;
    }
    std::vector<std::string> problems;
    ASSERT_TRUE(parseHighScoreEntry(upToTheLimit, "e.ini", &problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(parseHighScoreEntry(upToTheLimit + "range = 4F00 1\n", "e.ini", &problems));
    EXPECT_EQ(problems, std::vector<std::string>{"e.ini:67: more than 64 ranges; entry not used"});

    // Lengths are hex: 200 is 512 bytes, so 4000-41FF and 4200-43FF adjoin without overlapping and
    // total 1024.
    const std::string large = "set = 1A2B3C4D\nready = 4C34:5A\nrange = 4000 200\nrange = 4200 200\n";
    problems.clear();
    ASSERT_TRUE(parseHighScoreEntry(large, "e.ini", &problems)) << "1024 bytes in all";
    EXPECT_FALSE(parseHighScoreEntry(large + "range = 4800 1\n", "e.ini", &problems));
    EXPECT_EQ(problems, std::vector<std::string>{
                            "e.ini:5: the ranges come to 1025 bytes, more than the 1024 an entry may keep; entry not used"});

    // A thousand whole-memory ranges: a few lines said, the rest counted.
    std::string flood = "set = 1A2B3C4D\nready = 4C34:5A\n";
    for (int i = 0; i < 1000; ++i) flood += "range = 0 10000\n";
    problems.clear();
    EXPECT_FALSE(parseHighScoreEntry(flood, "e.ini", &problems));
    // With 1000 bad lines and 992 counted in the closing summary, 8 are reported singly; the extra
    // element is that summary.
    ASSERT_EQ(problems.size(), highscore::kMaxReportedLines + 1);
    EXPECT_EQ(problems[0], "e.ini:3: range length is not a hex number from 1 to FFFF; entry not used");
    EXPECT_EQ(problems.back(), "e.ini: 992 more lines that cannot be used; entry not used");
}

TEST(HighScoreEntry, AnEntryWithoutSetReadyOrRangeIsNotUsed) {
    const struct {
        const char* text;
        const char* missing;
    } cases[] = {
        {"ready = 4C34:5A\nrange = 4C10 3\n", "set"},
        {"set = 1A2B3C4D ; ready = 4C34:5A\nrange = 4C10 3\n", "ready"},
        {"set = 1A2B3C4D\nready = 4C34:5A\n# range = 4C10 3\n", "range"},
    };
    for (const auto& incomplete : cases) {
        std::vector<std::string> problems;
        EXPECT_FALSE(parseHighScoreEntry(incomplete.text, "e.ini", &problems));
        // Something absent belongs to no line, so the message has the file name but no line
        // number. A setting behind a comment character counts as absent.
        EXPECT_EQ(problems, std::vector<std::string>{std::string("e.ini: no ") + incomplete.missing + "; entry not used"});
    }
}

}  // namespace
