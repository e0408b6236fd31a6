// Breakpoints and watches by the hundred, deleted in any order: what is left
// still stops the CPU, what is gone does not, and the list shows the rest in
// order. Several on one address or over one range count apart.
#include <string>
#include <vector>

#include "console_fixture.h"

namespace {

class ConsoleBreakpointsTest : public ConsoleFixture {};

TEST_F(ConsoleBreakpointsTest, DeletingSomeKeepsTheOthersWorking) {
    constexpr int kWatches = 300;
    std::string commands;
    // Ids 1 to 300: watches over video RAM, which the boot code clears.
    for (int i = 0; i < kWatches; ++i) commands += "watch w 4000-47FF\n";
    // Every odd one goes, some twice, and some that never were.
    for (int id = 1; id <= kWatches; id += 2) commands += "delete " + std::to_string(id) + "\n";
    commands += "delete 1\ndelete 999\ndelete 0\nbreak\ncontinue\n";
    // All but the last: it alone stops the CPU now.
    for (int id = 2; id < kWatches; id += 2) commands += "delete " + std::to_string(id) + "\n";
    commands += "continue\ndelete 300\n";
    // Three breakpoints on one address: deleting two leaves the third.
    commands += "break main_loop\nbreak main_loop\nbreak main_loop\ndelete 301\ndelete 303\ncontinue\n"
                "delete 302\nbreak\nframe\n";
    ASSERT_EQ(run(5, commands, {"--labels", KELVORAN_GAME_LABELS}), 0) << errors;

    std::string listed;
    for (int id = 2; id <= kWatches; id += 2) listed += "watch " + std::to_string(id) + " w 0x4000-0x47FF\n";
    EXPECT_EQ(answerTo("break"), listed);
    EXPECT_NE(output.find("> delete 1\nerror: no breakpoint or watch 1\n"), std::string::npos);  // the second time
    EXPECT_EQ(answerTo("delete 999"), "error: no breakpoint or watch 999\n");
    EXPECT_EQ(answerTo("delete 0"), "error: no breakpoint or watch 0\n");
    // The first continue: the lowest id left; the second: the last one, alone.
    const size_t first = output.find("> continue\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(output.find(": watch 2: write 0x4", first), std::string::npos) << output.substr(first, 300);
    const size_t second = output.find("> continue\n", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(output.substr(second, 200).find(": watch 300: write 0x4"), std::string::npos)
        << output.substr(second, 200);
    const size_t third = output.find("> continue\n", second + 1);
    ASSERT_NE(third, std::string::npos);
    EXPECT_NE(output.substr(third, 200).find("<main_loop>: breakpoint 302\n"), std::string::npos)
        << output.substr(third, 200);
    // Nothing left to list, and frame stops at the frame's start, not at main_loop.
    const size_t last = output.find("> break\n", third);
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(output.compare(last, 16, "> break\n> frame\n"), 0) << output.substr(last, 200);
}

}  // namespace
