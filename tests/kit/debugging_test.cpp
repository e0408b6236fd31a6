// The console debugger on a C program built with the kit (debugging/main.c):
// stepping by C line over and into calls of every kind, conditions, and the
// program's own stop and message from the kit's macros.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit_run.h"

namespace {

namespace fs = std::filesystem;
using namespace kit_test;

const fs::path build = fs::path(KELVORAN_KIT_DEBUGGING) / "build";

// Each stop as "FRAME FUNCTION FILE:LINE", in order: "0 main main.c:21".
std::vector<std::string> stops(const std::string& console) {
    static const std::regex stop(R"(^frame (\d+), stopped at [^:]*: .*, in (\w+) at (\S+)$)");
    std::vector<std::string> found;
    std::istringstream lines(console);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, stop)) found.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str());
    }
    return found;
}

Session session(const std::string& commands, const std::string& name) {
    return debugSet(build / "debugging", build / "debugging.cdb", 10, commands, name);
}

TEST(KitDebugging, NextLineRunsEveryKindOfCallWhole) {
    // Line 22 calls a function that takes its stack arguments off as it
    // returns, 23 the kit's C (its end unrecorded), 24 the kit's assembly,
    // 25 the compiler's library, 26 waits for the next frame.
    std::string commands = "break main.c:21\ncontinue\ndelete 1\n";
    for (int i = 0; i < 7; ++i) commands += "next line\n";
    const Session s = session(commands, "next_line");
    const std::vector<std::string> expected = {"0 main main.c:21", "0 main main.c:22", "0 main main.c:23",
                                               "0 main main.c:24", "0 main main.c:25", "0 main main.c:26",
                                               "1 main main.c:27", "1 main main.c:21"};
    EXPECT_EQ(stops(s.console), expected) << s.console;
}

TEST(KitDebugging, StepLineGoesIntoCFunctionsAndOverCodeWithoutLines) {
    const Session s = session("break main.c:22\ncontinue\ndelete 1\n"
                              "step line\nstep line\nstep line\nstep line\nstep line\n"  // add_four and back
                              "step line\nnext line\n"                                   // into the kit's C
                              "break main.c:24\ncontinue\ndelete 2\nstep line\nstep line\n",
                              "step_line");
    const std::vector<std::string> expected = {
        "0 main main.c:22",       "0 add_four main.c:15", "0 add_four main.c:16", "0 add_four main.c:17",
        "0 main main.c:22",       "0 main main.c:23",     "0 kv_put_text text.c:5", "0 kv_put_text text.c:6",
        "0 main main.c:24",       "0 main main.c:25",     "0 main main.c:26"};
    EXPECT_EQ(stops(s.console), expected) << s.console;
}

TEST(KitDebugging, AConditionStopsOnlyWhenItHolds) {
    const Session s = session("break main.c:21 if word[n] == 5\ncontinue\nprint n\ndelete 1\n"
                              "watch w n if word[n] == 7 && !zf\ncontinue\nprint n\ndelete 2\n"
                              "break main.c:22 if [sp + c000]\ncontinue\ndelete 3\n"
                              "break add_four if a == 2\ncontinue\n",
                              "conditions");
    // The watch stops after the write, before line 22.
    EXPECT_EQ(stops(s.console), (std::vector<std::string>{"5 main main.c:21", "6 main main.c:22",
                                                          "7 main main.c:22"}))
        << s.console;
    // n counted 1 to 5 before the first stop, and the watch saw it made 7.
    EXPECT_NE(s.console.find("> print n\nn = 5 "), std::string::npos) << s.console;
    EXPECT_NE(s.console.find("> print n\nn = 7 "), std::string::npos) << s.console;
    // A read past the end stops the CPU and says why; a condition that never
    // holds (add_four's first argument is always 1) lets the run end.
    EXPECT_NE(s.console.find("breakpoint 3 (its condition cannot be worked out: [10FEE] reads past FFFF)"),
              std::string::npos)
        << s.console;
    EXPECT_NE(s.console.find("the run ended after frame 9"), std::string::npos) << s.console;
}

TEST(KitDebugging, TheProgramsMessageAndStopFromTheKitsMacros) {
    // Once, in frame 3: KV_MESSAGE on line 28, KV_BREAK on 29. Without
    // softbreak on the break runs on as the board runs it.
    const Session quiet = session("continue\n", "softbreak_off");
    EXPECT_EQ(stops(quiet.console), std::vector<std::string>{}) << quiet.console;
    const std::string message = "kelvoran-headless: message: frame 3, 0x";
    const size_t first = quiet.errors.find(message);
    ASSERT_NE(first, std::string::npos) << quiet.errors;
    EXPECT_NE(quiet.errors.find(", in main at main.c:28: THIRD FRAME\n", first), std::string::npos) << quiet.errors;
    EXPECT_EQ(quiet.errors.find("message:", first + message.size()), std::string::npos) << quiet.errors;

    const Session stopping = session("softbreak on\ncontinue\ncontinue\n", "softbreak_on");
    EXPECT_EQ(stops(stopping.console), std::vector<std::string>{"3 main main.c:29"}) << stopping.console;
    EXPECT_NE(stopping.console.find(": ld b,b, in main at main.c:29\n"), std::string::npos) << stopping.console;
    EXPECT_NE(stopping.errors.find(message), std::string::npos) << stopping.errors;
}

}  // namespace
