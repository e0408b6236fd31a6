// The console's profile and coverage of our game's attract mode through
// kelvoran-headless: the busiest routines with cycles that add up to the
// frames' cycles, the CSV file, an lcov tracefile over the game's listing
// that genhtml reads, and files that must not be written.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Row {
    std::string name;
    uint64_t calls = 0, inclusive = 0, exclusive = 0;
};

// The rows of `profile`'s table, after its two lines of heading.
std::vector<Row> tableRows(const std::string& answer) {
    std::vector<Row> rows;
    std::istringstream in(answer);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Row row;
        std::string perFrame;
        fields >> row.name >> row.calls >> perFrame >> row.inclusive >> perFrame >> row.exclusive;
        rows.push_back(row);
    }
    return rows;
}

class ConsoleProfilingTest : public ConsoleFixture {};

TEST_F(ConsoleProfilingTest, TheAttractModesBusiestRoutinesAddUpToItsFrames) {
    // From frame 60, past the start-up's screen clearing (one block copy that
    // runs whole, past its frame's end).
    const std::string csv = path("profile.csv");
    ASSERT_EQ(run(200, "frame 60\nprofile on\nframe 120\nprofile\nprofile " + csv + "\n",
                  {"--labels", KELVORAN_GAME_LABELS}),
              0)
        << errors;
    const std::string answer = answerTo("profile");
    unsigned long long frames = 0, cycles = 0, fewest = 0, most = 0;
    ASSERT_EQ(std::sscanf(answer.c_str(), "profile of %llu frame(s): %llu cycles, %*s a frame (a whole frame %llu to %llu)",
                          &frames, &cycles, &fewest, &most),
              4)
        << answer;
    EXPECT_EQ(frames, 120u);
    // A frame runs each instruction whose cost fits in what is left of its
    // 51,200 cycles (the longest costs 23); one ending in a jump to itself
    // takes one cycle more.
    EXPECT_GE(fewest, 51200u - 22u);
    EXPECT_LE(most, 51201u);
    EXPECT_GE(cycles, frames * fewest);
    EXPECT_LE(cycles, frames * most);

    const std::vector<Row> rows = tableRows(answer);
    ASSERT_GE(rows.size(), 10u) << answer;
    uint64_t exclusive = 0;
    std::map<std::string, Row> byName;
    for (const Row& row : rows) {
        exclusive += row.exclusive;
        byName[row.name] = row;
        EXPECT_GE(row.inclusive, row.exclusive) << row.name;
    }
    EXPECT_EQ(exclusive, cycles);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].exclusive, rows[i].exclusive);
    // The interrupt's entries between the 120 frames (the profile began at
    // the first instruction of the handler, entered before), and what the
    // handler calls once a frame.
    EXPECT_EQ(byName["frame_interrupt"].calls, 119u) << answer;
    EXPECT_EQ(byName["draw_hud"].calls, 120u) << answer;
    EXPECT_GT(byName["draw_hud"].inclusive, byName["draw_hud"].exclusive);
    EXPECT_GT(byName["put_tile"].calls, 120u) << answer;

    // The same table, as CSV.
    EXPECT_EQ(answerTo("profile " + csv), "profile written to " + csv + "\n");
    std::istringstream file(readText(csv));
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "routine,calls,calls_a_frame,inclusive_cycles,inclusive_a_frame,exclusive_cycles,exclusive_a_frame");
    std::getline(file, line);
    EXPECT_EQ(line.substr(0, line.find(',') + 1), rows[0].name + ",");
    size_t count = 1;
    while (std::getline(file, line)) ++count;
    EXPECT_EQ(count, rows.size());
}

TEST_F(ConsoleProfilingTest, AProfileBegunInsideAFrameLeavesThatFrameOutOfTheWholeOnes) {
    ASSERT_EQ(run(100, "frame 60\nstep 5\nprofile on\nframe 3\nprofile\n", {"--labels", KELVORAN_GAME_LABELS}), 0)
        << errors;
    unsigned long long frames = 0, cycles = 0, fewest = 0, most = 0;
    ASSERT_EQ(std::sscanf(answerTo("profile").c_str(),
                          "profile of %llu frame(s): %llu cycles, %*s a frame (a whole frame %llu to %llu)", &frames,
                          &cycles, &fewest, &most),
              4)
        << output;
    EXPECT_EQ(frames, 3u);  // the rest of frame 60, then 61 and 62
    EXPECT_GE(fewest, 51200u - 22u);
    EXPECT_LE(most, 51201u);
    EXPECT_LT(cycles, 3 * fewest);
}

TEST_F(ConsoleProfilingTest, CoverageOfTheGameOverItsListingIsReadByGenhtml) {
    const std::string info = path("game.info");
    const fs::path sources = KELVORAN_SOURCE_DIR;
    const std::string folders = (sources / "demo/program").string() + " " + fs::path(KELVORAN_GAME_LISTING).parent_path().string();
    ASSERT_EQ(run(100, "sources " + std::string(KELVORAN_GAME_LISTING) + " " + folders +
                           "\nframe 40\ncoverage on\nframe 50\ncoverage " + info + "\n"),
              0)
        << errors;
    EXPECT_EQ(answerTo("coverage " + info), "coverage written to " + info + " (lcov tracefile)\n");
    const std::string tracefile = readText(info);
    // The interrupt handler's first instruction, the line after its label in
    // the game's own source, ran once a frame: coverage came on at the
    // start of frame 40, where the CPU was about to run it.
    std::string handlerFile;
    int handlerLine = 0;
    for (const auto& entry : fs::directory_iterator(sources / "demo/game/program")) {
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);)
            if (++number, line.rfind("frame_interrupt:", 0) == 0) {
                handlerFile = entry.path().string();
                handlerLine = number + 1;
            }
    }
    ASSERT_NE(handlerLine, 0);
    const size_t record = tracefile.find("SF:" + handlerFile + "\n");
    ASSERT_NE(record, std::string::npos) << tracefile.substr(0, 2000);
    const std::string ownLine = "DA:" + std::to_string(handlerLine) + ",";
    const size_t da = tracefile.find(ownLine, record);
    ASSERT_LT(da, tracefile.find("end_of_record", record));
    EXPECT_EQ(tracefile.substr(da, tracefile.find('\n', da) - da), ownLine + "50");

    if (std::system("command -v genhtml >/dev/null 2>&1") != 0) GTEST_SKIP() << "genhtml (lcov) is not installed";
    const std::string command = "genhtml --quiet -o '" + path("html") + "' '" + info + "' > '" + path("said.txt") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readText(path("said.txt"));
    EXPECT_TRUE(fs::exists(folder / "html" / "index.html"));
}

TEST_F(ConsoleProfilingTest, OffNoSourcesAndFilesThatMustNotBeWritten) {
    const std::string labels = write("labels.txt", "somewhere:\tequ $0100\n");
    const std::string ranges = path("ranges.txt");
    std::string commands = "profile\ncoverage " + ranges + "\nprofile on\ncoverage on\nstep 3\ncoverage " + ranges +
                           "\nsources " + path("none.lst") + "\n";
    const std::vector<std::string> targets = {"/dev/null", folder.string(), labels};
    for (const std::string& target : targets) commands += "profile " + target + "\ncoverage " + target + "\n";
    ASSERT_EQ(run(2, commands, {"--labels", labels}), 0) << errors;
    EXPECT_EQ(answerTo("profile"), "error: the profile is off (profile on keeps one from here)\n");
    // Three instructions from the reset: di, and two more at the start.
    EXPECT_NE(output.find("no source lines known (sources FILE reads them): the address ranges that ran written to " +
                          ranges),
              std::string::npos);
    EXPECT_EQ(readText(ranges).substr(0, 5), "0000-");
    EXPECT_EQ(answerTo("sources " + path("none.lst")).substr(0, 7), "error: ");
    for (const std::string command : {"profile", "coverage"}) {
        EXPECT_EQ(answerTo(std::string(command) + " /dev/null"), "error: cannot write /dev/null: it is not a regular file\n");
        EXPECT_EQ(answerTo(std::string(command) + " " + folder.string()),
                  "error: cannot write " + folder.string() + ": it is not a regular file\n");
        EXPECT_EQ(answerTo(std::string(command) + " " + labels),
                  "error: --labels and " + std::string(command) + " name the same file (" + labels + ")\n");
    }
    EXPECT_EQ(readText(labels), "somewhere:\tequ $0100\n");
}

}  // namespace
