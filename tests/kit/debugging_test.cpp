// The console debugger on a C program built with the kit (debugging/main.c):
// stepping by C line over and into calls of every kind.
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
    static const std::regex stop(R"(^frame (\d+), stopped at [^:]*: [^,]*, in (\w+) at (\S+)$)");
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
    // Line 21 calls a function that takes its stack arguments off as it
    // returns, 22 the kit's C (its end unrecorded), 23 the kit's assembly,
    // 24 the compiler's library, 25 waits for the next frame.
    std::string commands = "break main.c:20\ncontinue\ndelete 1\n";
    for (int i = 0; i < 7; ++i) commands += "next line\n";
    const Session s = session(commands, "next_line");
    const std::vector<std::string> expected = {"0 main main.c:20", "0 main main.c:21", "0 main main.c:22",
                                               "0 main main.c:23", "0 main main.c:24", "0 main main.c:25",
                                               "1 main main.c:27", "1 main main.c:20"};
    EXPECT_EQ(stops(s.console), expected) << s.console;
}

TEST(KitDebugging, StepLineGoesIntoCFunctionsAndOverCodeWithoutLines) {
    const Session s = session("break main.c:21\ncontinue\ndelete 1\n"
                              "step line\nstep line\nstep line\nstep line\nstep line\n"  // add_four and back
                              "step line\nnext line\n"                                   // into the kit's C
                              "break main.c:23\ncontinue\ndelete 2\nstep line\nstep line\n",
                              "step_line");
    const std::vector<std::string> expected = {
        "0 main main.c:21",       "0 add_four main.c:14", "0 add_four main.c:15", "0 add_four main.c:16",
        "0 main main.c:21",       "0 main main.c:22",     "0 kv_put_text text.c:5", "0 kv_put_text text.c:6",
        "0 main main.c:23",       "0 main main.c:24",     "0 main main.c:25"};
    EXPECT_EQ(stops(s.console), expected) << s.console;
}

}  // namespace
