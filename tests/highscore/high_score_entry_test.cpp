// The entry format: a good file read whole, each bad line reported with its
// file and line and left out while the rest applies, an incomplete entry unused.
#include <gtest/gtest.h>

#include "highscore/high_score_entry.h"

namespace {

using highscore::parseHighScoreEntry;

// Feeds entry texts to parseHighScoreEntry and compares both of its results, the optional entry
// and the list of problems. The tests go from a clean text, through texts with one bad line each,
// to texts that end up without a required setting. A bad line costs only itself, while a missing
// set, ready or range costs the whole entry.
TEST(HighScoreEntry, ReadsSetReadyAndRanges) {
    std::vector<std::string> problems;
    // Mixes the layouts the parser must accept: both comment signs, a blank line, spaces around a
    // line, a CR LF ending and an equals sign with no spaces.
    const auto entry = parseHighScoreEntry(
        "; a comment\n# another\n\n  set = 1a2b3c4d  \nready = 4C34: 5A 00\nrange = 4C10 3\r\nrange=FFFE 2\n", "e.ini",
        &problems);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(problems.empty()) << problems[0];
    // Lower-case digits in the text come back in upper case.
    EXPECT_EQ(entry->set, "1A2B3C4D");
    EXPECT_EQ(entry->readyAddress, 0x4C34);
    EXPECT_EQ(entry->readyBytes, (std::vector<uint8_t>{0x5A, 0x00}));
    ASSERT_EQ(entry->ranges.size(), 2u);
    // The highest two-byte range that fits: it covers FFFE and FFFF, while FFFF 2 below is
    // refused.
    EXPECT_EQ(entry->ranges[1].address, 0xFFFE);
    EXPECT_EQ(entry->ranges[1].length, 2);
    // The sum of the range lengths, 3 + 2.
    EXPECT_EQ(entry->savedSize(), 5u);

    // In zeroed memory the second ready byte, 00, already matches, so the 5A at 4C34 alone
    // decides.
    std::vector<uint8_t> memory(65536, 0);
    EXPECT_FALSE(entry->ready(memory.data()));
    memory[0x4C34] = 0x5A;
    EXPECT_TRUE(entry->ready(memory.data()));
}

TEST(HighScoreEntry, BadLinesAreReportedAndLeftOut) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"colour = red", "unknown setting 'colour'"},
        {"just words", "not name = value"},
        {"set = 1234", "set is not eight hex digits"},
        {"set = 1234567G", "set is not eight hex digits"},
        {"set = AAAAAAAA", "set given twice"},
        {"ready = 4C34 5A", "ready is not ADDRESS:BYTES"},
        {"ready = 10000:5A", "ready address is not a hex number up to FFFF"},
        {"ready = 4C34:", "ready names no bytes"},
        {"ready = 4C34:5A0", "ready byte '5A0' is not two hex digits"},
        {"ready = FFFF:01 02", "ready runs past FFFF"},
        {"range = 4C10", "range is not ADDRESS LENGTH"},
        {"range = 4C10 0", "range length is not a hex number from 1"},
        {"range = XYZ 3", "range address is not a hex number up to FFFF"},
        {"range = FFFF 2", "range runs past FFFF"},
    };
    for (const auto& bad : cases) {
        // The ready line behind it shows that reading goes on after a problem.
        SCOPED_TRACE(bad.line);
        // The bad line third, after a good set: the good lines still count.
        const std::string text = std::string("set = 1A2B3C4D\nrange = 4C10 3\n") + bad.line + "\nready = 4C34:5A\n";
        std::vector<std::string> problems;
        const auto entry = parseHighScoreEntry(text, "dir/e.ini", &problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], std::string("dir/e.ini:3: ") + bad.reason + "; line ignored");
        ASSERT_TRUE(entry);
        // For the second set line, AAAAAAAA, this shows that the first one stands.
        EXPECT_EQ(entry->set, "1A2B3C4D");
        ASSERT_EQ(entry->ranges.size(), 1u);
        EXPECT_EQ(entry->readyBytes, std::vector<uint8_t>{0x5A});
    }
}

TEST(HighScoreEntry, AnEntryWithoutSetReadyOrRangeIsNotUsed) {
    const struct {
        const char* text;
        const char* missing;
    } cases[] = {
        {"ready = 4C34:5A\nrange = 4C10 3\n", "set"},
        {"set = 1A2B3C4D\nrange = 4C10 3\n", "ready"},
        {"set = 1A2B3C4D\nready = 4C34:5A\nrange = 4C10 0\n", "range"},
    };
    for (const auto& incomplete : cases) {
        std::vector<std::string> problems;
        EXPECT_FALSE(parseHighScoreEntry(incomplete.text, "e.ini", &problems));
        // The text with range length 0 gives two problems, the ignored line and then the missing
        // range, so the test looks at the last one.
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.back(), std::string("e.ini: no ") + incomplete.missing + "; entry not used");
    }
}

}  // namespace
