// The console sessions of docs/debugger.md, run exactly as they are written there:
// its key script and commands as the files it names, its command line given
// to the shell from a folder where build/ is this build, and what it prints
// compared with the output the page shows, byte for byte.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The indented block after the page's "<!-- debugger example: NAME -->",
// its indentation taken off.
std::string exampleBlock(const std::string& readme, const std::string& name) {
    const std::string marker = "<!-- debugger example: " + name + " -->\n";
    const size_t at = readme.find(marker);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << marker << "in the debugger page";
        return {};
    }
    std::istringstream lines(readme.substr(at + marker.size()));
    std::string block;
    bool started = false;
    for (std::string line; std::getline(lines, line);) {
        if (!started && line.empty()) continue;
        if (line.rfind("    ", 0) != 0) break;
        started = true;
        block += line.substr(4) + "\n";
    }
    EXPECT_FALSE(block.empty()) << name;
    return block;
}

// The session whose blocks are named with `prefix` ("" or "c "); with a key script or not.
void runExample(const std::string& prefix, bool keys) {
    std::ifstream file(KELVORAN_DEBUGGER_PAGE);
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(readme.empty());

    std::string pattern = (fs::temp_directory_path() / "kelvoran-readme-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    fs::create_directory_symlink(KELVORAN_BUILD_DIR, folder / "build");
    if (keys) std::ofstream(folder / "keys.txt") << exampleBlock(readme, prefix + "keys.txt");
    std::ofstream(folder / "commands.txt") << exampleBlock(readme, prefix + "commands.txt");
    const std::string command = exampleBlock(readme, prefix + "command");
    const std::string expected = exampleBlock(readme, prefix + "output");

    FILE* shell = popen(("cd '" + folder.string() + "' && " + command).c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string printed;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) printed.append(buffer, n);
    const int status = pclose(shell);
    fs::remove_all(folder);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, expected);
}

TEST(ConsoleReadmeExample, PrintsWhatTheReadmeShows) { runExample("", true); }

TEST(ConsoleReadmeExample, TheSessionGoingBackPrintsWhatTheReadmeShows) { runExample("back ", false); }

#ifdef KELVORAN_C_PROGRAM_DIR
TEST(ConsoleReadmeExample, TheCSessionPrintsWhatTheReadmeShows) { runExample("c ", false); }
#endif

TEST(ConsoleReadmeExample, TheSessionWithConditionsPrintsWhatTheReadmeShows) { runExample("conditions ", false); }

#ifdef KELVORAN_KIT_DEBUGGING_DIR
TEST(ConsoleReadmeExample, TheProgramsMessageAndStopPrintWhatTheReadmeShows) { runExample("messages ", false); }

TEST(ConsoleReadmeExample, TheCCoveragePrintsWhatTheReadmeShows) { runExample("coverage ", false); }
#endif

}  // namespace
