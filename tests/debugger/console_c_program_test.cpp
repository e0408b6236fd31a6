// The console debugger on a C program of our own (c_program/program.c, built
// with sdcc --debug): breakpoints on C lines and functions, stops named by
// function and line, the source listed, stepping by line, globals by type,
// and the records refused when they do not fit the program.
#include <filesystem>

#include "debugger/console_fixture.h"

namespace {

const std::string kProgram = KELVORAN_C_PROGRAM_DIR;
const std::string kOther = KELVORAN_C_OTHER_DIR;

class CProgramConsole : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        romSet = kProgram + "/roms";
    }
    int session(const std::string& commands, const std::string& records = kProgram + "/program.cdb") {
        return run(10, commands, {"--labels", records});
    }
};

TEST_F(CProgramConsole, BreaksOnALineAndNamesTheFunctionAndLineAtEveryStop) {
    ASSERT_EQ(session("break program.c:39\ncontinue\nlist\nstep line\nnext line\nnext line\nlist\n"), 0) << errors;
    EXPECT_EQ(answerTo("break program.c:39"), "breakpoint 1 at 0x011F <main+7>, in main at program.c:39\n");
    EXPECT_NE(answerTo("continue").find("breakpoint 1, in main at program.c:39\n"
                                        "39\t        table[i] = add_points(i + 1);\n"),
              std::string::npos)
        << output;
    // Ten lines around the stop, its own marked.
    const std::string listed = answerTo("list");
    EXPECT_NE(listed.find("   34      unsigned char i;\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("->  39          table[i] = add_points(i + 1);\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("   43          unsigned char seen = ticks;\n"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("   44"), std::string::npos) << listed;
    // Into the call, past the function's set-up; then line by line in it.
    EXPECT_NE(answerTo("step line").find("step, in add_points at program.c:23\n23\t    score += n;\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("in add_points at program.c:24\n"), std::string::npos) << output;
    EXPECT_NE(output.find("in add_points at program.c:25\n"), std::string::npos) << output;
    // After a new stop a bare list is around it again, not on from the last.
    EXPECT_NE(output.rfind("->  25  }\n"), std::string::npos) << output;
}

TEST_F(CProgramConsole, NextLineStepsOverCallsAndStepLineReturnsToTheCaller) {
    ASSERT_EQ(session("break program.c:39\ncontinue\ndelete 1\nnext line\nnext line\n"
                      "break add_points\ncontinue\ndelete 2\nstep line\nstep line\nstep line\n"),
              0)
        << errors;
    // The call on line 39 runs whole: the loop's increment is the next line.
    EXPECT_NE(answerTo("next line").find("step, in main at program.c:38\n"), std::string::npos) << output;
    EXPECT_EQ(answerTo("break add_points"), "breakpoint 2 at 0x0101 <add_points+1>, in add_points at program.c:23\n");
    // From the last line of add_points, back in main within line 39.
    const size_t back = output.rfind("> step line\n");
    EXPECT_NE(output.find(", in main at program.c:39\n", back), std::string::npos) << output.substr(back);
}

TEST_F(CProgramConsole, SteppingRunsTheFrameInterruptWhole) {
    // The wait on line 44 lasts until the frame interrupt's on_frame counts a
    // tick: stepping goes on past it to line 46, never stopping in on_frame.
    ASSERT_EQ(session("break program.c:44\ncontinue\ndelete 1\nprint ticks\nstep line\nprint ticks\n"
                      "next line\nnext line\nnext line\nnext line\n"),
              0)
        << errors;
    EXPECT_NE(answerTo("step line").find("in main at program.c:46\n"), std::string::npos) << output;
    EXPECT_NE(answerTo("print ticks").find("ticks = 0"), std::string::npos) << output;
    EXPECT_EQ(output.find("stopped at 0x0110"), std::string::npos) << output;
    EXPECT_EQ(output.find(", in on_frame"), std::string::npos) << output;
    EXPECT_NE(output.rfind("in main at program.c:46\n"), output.find("in main at program.c:46\n")) << output;
}

TEST_F(CProgramConsole, PrintsGlobalsAsTheirTypesSay) {
    // After the start-up loop: score 1+2+3+4, the sums in the table.
    ASSERT_EQ(session("break program.c:43\ncontinue\nprint lives\nprint score\nprint table\nprint player\n"
                      "print cursor\nmemory score 2\nprint main\nprint i\nprint\n"),
              0)
        << errors;
    const std::pair<const char*, const char*> expected[] = {
        {"print lives", "lives = 3 (0x03)  (unsigned char, 1 byte at 0x480F)\n"},
        {"print score", "score = 10  (int, 2 bytes at 0x4800)\n"},
        {"print table", "table = {1, 3, 6, 10}  (int [4], 8 bytes at 0x4806)\n"},
        {"print player", "player = {0A 00}  (struct pos, 2 bytes at 0x4802)\n"},
        {"print cursor", "cursor = 0x480F  (unsigned char *, 2 bytes at 0x4804)\n"},
        {"memory score 2", "4800: 0A 00\n"},
        {"print main", "error: main is a function, at 0x0118\n"},
        {"print i", "error: no global variable named i (locals live in registers and on the stack)\n"},
        {"print", "error: print NAME\n"},
    };
    for (const auto& [command, answer] : expected) EXPECT_EQ(answerTo(command), answer) << command;
}

TEST_F(CProgramConsole, RefusesLinesWithoutCodeAndUnknownFiles) {
    ASSERT_EQ(session("break program.c:37\nbreak program.c:1\nbreak game.c:3\nbreak program.c:0\n"
                      "list nowhere\nlist program.c:400\nbreak\n"),
              0)
        << errors;
    const std::pair<const char*, const char*> expected[] = {
        {"break program.c:37", "error: program.c:37 has no code; the nearest line with code is 38\n"},
        {"break program.c:1", "error: program.c:1 has no code; the nearest line with code is 21\n"},
        {"break game.c:3", "error: the program has no C file game.c (it has program.c)\n"},
        {"break program.c:0", "error: not a line: program.c:0 (FILE.c:LINE)\n"},
        {"list nowhere", "error: no C function or line nowhere\n"},
        {"list program.c:400", "error: program.c has 48 lines\n"},
        {"break", ""},
    };
    for (const auto& [command, answer] : expected) EXPECT_EQ(answerTo(command), answer) << command;
}

TEST_F(CProgramConsole, RefusesRecordsThatDoNotFitTheProgram) {
    // Another build's records: their functions end where this program has no
    // return or jump. The debugger goes on with the addresses alone.
    ASSERT_EQ(session("break program.c:39\nbreak main\nprint score\n", kOther + "/program.cdb"), 0) << errors;
    EXPECT_NE(output.find("warning: " + kOther + "/program.cdb does not fit the program: "), std::string::npos)
        << output;
    EXPECT_EQ(answerTo("break program.c:39"),
              "error: break program.c:39 needs a C program's debug records (--labels NAME.cdb)\n");
    EXPECT_EQ(answerTo("print score"), "error: print needs a C program's debug records (--labels NAME.cdb)\n");

    // The right records, but the linker's list beside them is another build's.
    std::filesystem::copy_file(kProgram + "/program.cdb", path("program.cdb"));
    std::filesystem::copy_file(kOther + "/program.noi", path("program.noi"));
    ASSERT_EQ(session("break main\n", path("program.cdb")), 0) << errors;
    EXPECT_NE(output.find("does not fit the program: program.noi puts on_frame at 0x0117, not 0x0110; "), std::string::npos) << output;
}

TEST_F(CProgramConsole, TellsFilesApartByWhatTheyHold) {
    // Named as none of their kinds: the linker's list and map give plain
    // labels, the records their C names; the source is not beside the copy.
    std::filesystem::copy_file(kProgram + "/program.noi", path("symbols.txt"));
    std::filesystem::copy_file(kProgram + "/program.map", path("linker.txt"));
    std::filesystem::copy_file(kProgram + "/program.cdb", path("records.txt"));
    ASSERT_EQ(run(10, "break _main\nbreak _on_frame\nbreak add_points\nlist\n",
                  {"--labels", path("symbols.txt"), "--labels", path("linker.txt"), "--labels", path("records.txt")}),
              0)
        << errors;
    EXPECT_EQ(answerTo("break _main"), "breakpoint 1 at 0x0118 <_main>, in main at program.c:36\n");
    EXPECT_EQ(answerTo("break _on_frame"), "breakpoint 2 at 0x0110 <_on_frame>, in on_frame at program.c:29\n");
    EXPECT_EQ(answerTo("break add_points"), "breakpoint 3 at 0x0101 <add_points+1>, in add_points at program.c:23\n");

    ASSERT_EQ(run(10, "break main\n", {"--labels", path("records.txt"), "--labels", kProgram + "/program.cdb"}), 2);
    EXPECT_NE(errors.find("already gives the program's debug records"), std::string::npos) << errors;
}

}  // namespace
