// save FILE and trace on FILE write as the runner's outputs do: through a
// temporary renamed into place, never onto a special file or a file of the
// run itself, and a trace whose writes fail says so once and leaves the file
// as it was.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace {

namespace fs = std::filesystem;

class ConsoleFilesTest : public ConsoleFixture {
protected:
    // A copy of the game's ROM set, so that a fault here harms only the copy.
    std::string copyRomSet() {
        fs::create_directory(folder / "roms");
        for (const auto& entry : fs::directory_iterator(KELVORAN_GAME_ROM_DIR))
            fs::copy_file(entry.path(), folder / "roms" / entry.path().filename());
        return path("roms");
    }
};

TEST_F(ConsoleFilesTest, RefusesSpecialFilesAndTheRunsOwnFiles) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const std::string roms = copyRomSet();
    const std::string rom = roms + "/zentomax.6e";
    const std::string romBytes = readText(rom);
    const std::string labels = write("labels.txt", "somewhere:\tequ $1234\n");
    const std::string keys = write("keys.txt", "1 down 1\n");
    const std::string dump = path("memory.bin");
    const std::string trace = path("trace.txt");
    struct Case {
        std::string target;
        std::string why;  // after "error: "; with "COMMAND" for the command's own name
    };
    const std::vector<Case> cases = {
        {path("fifo"), "cannot write " + path("fifo") + ": it is not a regular file"},
        {"/dev/null", "cannot write /dev/null: it is not a regular file"},
        {folder.string(), "cannot write " + folder.string() + ": it is not a regular file"},
        {rom, "--rom-dir and COMMAND name the same file (" + rom + ")"},
        {roms + "/./../roms/zentomax.5f", "--rom-dir and COMMAND name the same file (" + roms + "/./../roms/zentomax.5f)"},
        {labels, "--labels and COMMAND name the same file (" + labels + ")"},
        {keys, "--input and COMMAND name the same file (" + keys + ")"},
        {dump, "--dump-memory and COMMAND name the same file (" + dump + ")"},
    };
    std::string commands = "trace on " + trace + "\nsave " + trace + "\n";
    for (const Case& c : cases) commands += "save " + c.target + "\ntrace on " + c.target + "\n";
    commands += "step 2\n";
    romSet = roms;
    ASSERT_EQ(run(2, commands, {"--labels", labels, "--input", keys, "--dump-memory", dump}), 0)
        << errors;
    EXPECT_EQ(answerTo("save " + trace), "error: trace on and save name the same file (" + trace + ")\n");
    for (const Case& c : cases) {
        for (const std::string command : {"save", "trace on"}) {
            std::string why = c.why;
            if (const size_t at = why.find("COMMAND"); at != std::string::npos) why.replace(at, 7, command);
            EXPECT_EQ(answerTo(command + " " + c.target), "error: " + why + "\n") << command << " " << c.target;
        }
    }
    EXPECT_EQ(readText(rom), romBytes);
    EXPECT_EQ(readText(labels), "somewhere:\tequ $1234\n");
    EXPECT_FALSE(fs::is_empty(trace));  // the trace went on, and was put in place at the end
}

TEST_F(ConsoleFilesTest, ReplacesAFileWholeThroughATemporary) {
    const std::string state = write("state.bin", "old");
    const std::string trace = write("trace.txt", "old");
    const std::string commands = "save " + state + "\ntrace on " + trace + "\nstep 2\n"
                                 "memory 0 1\n";  // the trace still under way: its file as it was
    ASSERT_EQ(run(1, commands), 0) << errors;
    EXPECT_EQ(answerTo("memory 0 1"), "0000: F3\n");
    EXPECT_GT(readText(state).size(), 60000u);
    EXPECT_EQ(readText(trace).substr(0, 7), "0 0000 ");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u) << "a temporary left behind";
}

// The file-size limit of the shell makes every trace write past 2 KB fail.
TEST_F(ConsoleFilesTest, TellsAFailedTraceOnceAndLeavesTheFileAsItWas) {
    const std::string trace = write("trace.txt", "old");
    write("commands.txt", "trace on " + trace + "\nstep 200\nstep 200\ntrace off\nstep 10\n");
    const std::string command = "cd '" + folder.string() + "' && ulimit -f 4 && trap '' XFSZ && '" +
                                KELVORAN_HEADLESS_PATH + "' --rom-dir '" + KELVORAN_GAME_ROM_DIR +
                                "' --frames 2 --debug < commands.txt 2>&1";
    FILE* shell = popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string said;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) said.append(buffer, n);
    EXPECT_EQ(pclose(shell), 0) << said;
    const std::string failure = "error: cannot write " + trace + ": File too large; the trace stopped there\n";
    size_t count = 0;
    for (size_t at = said.find(failure); at != std::string::npos; at = said.find(failure, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << said;
    EXPECT_NE(said.find("> trace off\ntrace off\n"), std::string::npos) << said;
    EXPECT_EQ(readText(trace), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

}  // namespace
